#pragma once

#include "analysis/DayEntry.h"

#include <QDate>
#include <QString>

// One line of the day table, fixed columns, 42 characters or 43 with the marker
// of a day without break:
//   Mo,14.12.26   08:02-16:45 Uhr   08:43 Std.*
// Every part of the analysis takes its values from these columns.
class DayLine
{
public:
    static constexpr int Length = 42;

    DayLine() = default;
    explicit DayLine(QString text) : m_text(std::move(text)) {}
    // Times are hh:mm texts.
    static DayLine make(const QDate& date, const QString& begin, const QString& end, const QString& workTime,
                        bool noBreak);

    const QString& text() const { return m_text; }
    QString weekday() const { return m_text.mid(0, 2); }  // "Mo"
    QString dateText() const { return m_text.mid(3, 8); } // "14.12.26"
    QDate date() const;
    QString begin() const { return m_text.mid(14, 5); }
    QString end() const { return m_text.mid(20, 5); }
    QString workTime() const { return m_text.mid(32, 5); }
    bool noBreak() const { return m_text.indexOf(u'*', Length) >= 0; }
    DayEntry toEntry() const;

    // Minutes after midnight of an hh:mm time of day; -1 for anything else
    // (24:00, 8:43, 08:75).
    static int minutesOfDay(const QString& hhmm);
    // "hh:mm" with at least two digits each, for minutes >= 0.
    static QString hoursMinutes(qint64 minutes);

    bool operator==(const DayLine&) const = default;

private:
    QString m_text;
};
