#pragma once

#include "analysis/CalendarTarget.h"

#include <QDate>
#include <QDialog>
#include <QSet>

class Clock;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SettingsStore;

// "Abwesenheiten...": a month as a calendar with the holidays, weekends,
// logged days and absences in colours. Days selected with the mouse (from the
// first to the last one marked) get the chosen kind, whole or half, or lose
// their absence; a range takes working days only. The vacation taken and
// left stands below. Changes go to the absence file at once and emit `changed`.
class FrmAbwesenheiten : public QDialog
{
    Q_OBJECT
public:
    FrmAbwesenheiten(const SettingsStore& settings, const Clock& clock, const QString& dataDir,
                     QWidget* parent = nullptr);

    void showMonth(int year, int month);
    QDate shownMonth() const { return m_month; }
    // The cell of a day of the shown month; null outside it.
    QDate dateAt(int row, int column) const;
    void selectRange(const QDate& from, const QDate& to);
    // Enters the selected range with the chosen kind; false and a message on failure.
    bool enterSelection();
    bool removeSelection();

    QTableWidget* calendarTable() const { return m_table; }
    QComboBox* kindField() const { return m_kind; }
    QCheckBox* halfBox() const { return m_half; }
    QLabel* vacationLabel() const { return m_vacation; }

signals:
    void changed();

private:
    void reload();
    QList<QDate> selectedRange() const;

    const SettingsStore& m_settings;
    const Clock& m_clock;
    QString m_dataDir;
    QDate m_month;
    CalendarTarget m_calendar;
    QSet<QDate> m_logged;
    QTableWidget* m_table;
    QLabel* m_title;
    QComboBox* m_kind;
    QCheckBox* m_half;
    QLabel* m_vacation;
    QLabel* m_status;
};
