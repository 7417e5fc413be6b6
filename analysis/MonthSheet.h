#pragma once

#include "analysis/FlexBalance.h"
#include "analysis/Outcome.h"

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Clock;
class QIODevice;
class SettingsStore;
struct DayRecord;

// The monthly sheet an employer can check: every calendar day with its begin,
// end, break, work, target and balance, and a remark (holiday, absence,
// weekend, "nicht erfasst", and the working-time law's limits: more than 10
// hours of work, less than 11 hours of rest, work on a Sunday or a holiday);
// the month's totals, the balance carried in and out, and the vacation.
class MonthSheet
{
public:
    struct Row
    {
        QDate date;
        QString begin; // "08:00"; empty without an entry
        QString end;
        QString pause;
        QString worked;
        int targetMinutes = 0;
        std::optional<qint64> balance; // only for finished days
        QStringList remarks;

        // The row's cells as the sheet shows them, the remarks joined by `remarkSeparator`.
        QStringList cells(const QString& remarkSeparator) const;
    };

    struct Rules
    {
        // Its calendar target is the sheet's; the start and balance before it give the carry.
        FlexBalance::Rules balance;
        int vacationDays = 0; // the yearly allowance; 0: none set
    };

    int year = 0;
    int month = 0;
    QList<Row> rows;
    qint64 targetMinutes = 0; // of the finished days
    qint64 workedMinutes = 0;
    qint64 balanceMinutes = 0;
    qint64 carriedIn = 0;
    qint64 carriedOut = 0;
    int vacationHalfDays = 0; // taken in the year up to the month's end
    int vacationDays = 0;
    int faultyDays = 0;   // counted neither as work nor as target
    QStringList problems; // files that could not be read, faulty days

    // The settings' rules with the absences kept in `folder` (beside the logs) for
    // a sheet of `year`; unreadable settings and absence files in `warnings`.
    static Rules read(const SettingsStore& settings, const QString& folder, int year, QStringList* warnings);
    // Reads the yearly logs `files`; `rules.balance.calendar` must be set.
    static MonthSheet compute(const QStringList& files, int year, int month, const Rules& rules,
                              const Clock& clock);
    // The same where each record (a year of a shared log folder) is several files merged.
    static MonthSheet compute(const QList<QList<SharedLogFolder::Source>>& records, int year, int month,
                              const Rules& rules, const Clock& clock);

    // Whether the rest between the end of `previous` (the day before) and the begin of
    // `day` is shorter than the law's 11 hours.
    static bool shortRest(const DayRecord& previous, const DayRecord& day);

    // "Dezember 2026"
    QString title() const;
    // The lines below the table: label and value.
    QList<QPair<QString, QString>> totals() const;

    // Windows-1252, CR LF, as the days' CSV export.
    QString csvText(QChar separator, const QDateTime& now) const;
    Outcome writeCsv(QIODevice& device, QChar separator, const QDateTime& now) const;
};
