#pragma once

#include "core/PublicHolidays.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class SettingsStore;

// The holidays the user keeps: the state's statutory days, the municipal days
// chosen, and single dates added (a company holiday) or removed (a holiday the
// user works anyway). Without a state and added dates there are none.
class HolidayCalendar
{
public:
    HolidayCalendar() = default;
    HolidayCalendar(const QString& state, unsigned municipal) : m_state(state), m_municipal(municipal) {}

    static HolidayCalendar read(const SettingsStore& settings, QStringList* warnings = nullptr);

    bool isEmpty() const { return m_state.isEmpty() && m_added.isEmpty(); }
    QString state() const { return m_state; }
    // The holiday's name, empty on any other day.
    QString nameOf(const QDate& date) const;
    bool isHoliday(const QDate& date) const { return !nameOf(date).isEmpty(); }
    // A holiday by the state's law (municipal ones included), not one of the user's own days.
    bool isStatutory(const QDate& date) const;
    QList<PublicHolidays::Holiday> holidays(int year) const;

    // "dd.MM.yyyy=Name;..." and "dd.MM.yyyy;..." as the settings keep them; unreadable parts in `bad`.
    static QMap<QDate, QString> parseAdded(const QString& text, QStringList* bad = nullptr);
    static QSet<QDate> parseRemoved(const QString& text, QStringList* bad = nullptr);

private:
    QString m_state;
    unsigned m_municipal = 0;
    QMap<QDate, QString> m_added;
    QSet<QDate> m_removed;
    mutable QHash<int, QList<PublicHolidays::Holiday>> m_years; // computed on first use
};
