#pragma once

#include "analysis/CalendarTarget.h"
#include "analysis/DayEntry.h"
#include "analysis/Outcome.h"
#include "core/PlanHistory.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DayTable;

// Opt-in rules of the statistics; off, they are exactly the six lines.
struct StatisticsRules
{
    bool legalBreak = false; // each day's break at least the legal minimum
    bool flexTime = false;   // a "Gleitzeit:" line against the weekday plan
    PlanHistory plan;
    // "Soll nach Kalender": each day's target from the calendar (holidays, absences).
    std::optional<CalendarTarget> calendar;
};

// The statistics of the checked days: the texts of the six value labels of the
// panel and the selected days for the report and the CSV export.
struct Statistics
{
    using Rules = StatisticsRules;

    // The value labels LblATage, LblAZeit, LblPause, LblNoBreak, LblDTag, LblDWoche.
    QString ATage = QStringLiteral("n/a");
    QString AZeit = QStringLiteral("n/a");
    QString Pause = QStringLiteral("n/a");
    QString NoBreak = QStringLiteral("n/a");
    QString DTag = QStringLiteral("n/a");
    QString DWoche = QStringLiteral("n/a");
    bool pauseGreyed = false;  // the break label and its caption in the grey-text colour
    bool breakWarning = false; // show AnalysisTexts::breakLongerThanWork() once
    QString toolTip;           // "3 von 20 Tagen ausgewählt "
    // The lines of the opt-in rules after the six, caption and value.
    QString FlexTime;         // "+03:25": net work less the targets of the counted days
    QString LongDays;         // "2 Tage": net work over ten hours
    QStringList LongDayDates; // their dates, dd.MM.yyyy
    bool showFlexTime = false;
    bool showLongDays = false;

    int SelectedCount = 0;
    QList<DayEntry> SelectedDays;
    qint32 TotalMinutes = 0; // after the break deduction
    qint32 CountedDays = 0;
    qint16 NoBreakDays = 0;

    // The captions beside the value labels, in panel order.
    static QStringList captions();
    // The value labels' texts in the same order.
    QStringList values() const;
    // The opt-in lines in panel order: "Gleitzeit:", "Tage über 10 Stunden:".
    QStringList extraCaptions() const;
    QStringList extraValues() const;

    // Computes the statistics of the checked rows. With nothing checked the labels
    // read "n/a". A working time that is no time of day fails and leaves `out`
    // as it was.
    static Outcome compute(const DayTable& table, int pauseMinutes, const QDate& today, Statistics& out,
                           const Rules& rules = {});
    // "15 Stunden 43 Minuten" for numerator/denominator minutes, truncated.
    static QString hoursText(qint64 numerator, qint64 denominator = 1);
};
