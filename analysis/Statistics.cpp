/*
 * Turns the checked rows of a day table into the texts of the statistics panel. compute() goes
 * over the days twice: the first pass checks and sums the logged working times, which decides
 * whether the set break can be deducted at all, and the second deducts each day's break and
 * applies the opt-in rules. The result is built in a local object and handed over only on success.
 * The caption and value lists are separate functions matched by position.
 */
#include "analysis/Statistics.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/DayLine.h"
#include "analysis/DayTable.h"
#include "analysis/DayWork.h"
#include "analysis/FlexBalance.h"
#include "core/GermanCalendar.h"

#include <algorithm>

QStringList Statistics::captions()
{
    return {QStringLiteral("Zeitraum:"),         QStringLiteral("Arbeitszeit:"),
            QStringLiteral("Pause/Tag:"),        QStringLiteral("*Tage ohne Pause:"),
            QStringLiteral("Durchschnitt/Tag:"), QStringLiteral("Durchschnitt/Woche:")};
}

QStringList Statistics::values() const
{
    // Has to keep the order of captions(), since the two lists are paired by index.
    return {ATage, AZeit, Pause, NoBreak, DTag, DWoche};
}

QStringList Statistics::extraCaptions() const
{
    QStringList c;
    // The same flags in the same order as in extraValues(); a line added to one must be added to
    // the other.
    if (showFlexTime)
        c.append(QStringLiteral("Gleitzeit:"));
    if (showLongDays)
        c.append(QStringLiteral("Tage über 10 Stunden:"));
    return c;
}

QStringList Statistics::extraValues() const
{
    QStringList v;
    if (showFlexTime)
        v.append(FlexTime);
    // With dates known the text reads like "2 Tage (02.03.2026, 05.03.2026)".
    if (showLongDays)
        v.append(LongDayDates.isEmpty()
                     ? LongDays
                     : LongDays + QStringLiteral(" (") + LongDayDates.join(QStringLiteral(", ")) + u')');
    return v;
}

// The denominator must not be zero. 4715 minutes over 2 days give 4715 / 120 = 39 hours, then
// (4715 - 4680) / 2 = 17 minutes, with the half minute dropped.
QString Statistics::hoursText(qint64 numerator, qint64 denominator)
{
    // Whole numbers throughout: an average such as 2357.5 must not round up.
    const qint64 hours = numerator / (60 * denominator);
    const qint64 minutes = (numerator - 60 * hours * denominator) / denominator;
    return QString::number(hours) + QStringLiteral(" Stunden ") +
           QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + QStringLiteral(" Minuten");
}

Outcome Statistics::compute(const DayTable& table, int pauseMinutes, const QDate& today, Statistics& out,
                            const Rules& rules)
{
    const int n = table.checkedCount();
    const QString ofAll =
        QStringLiteral(" von ") + QString::number(table.count()) + QStringLiteral(" Tagen ausgewählt ");
    Statistics s;
    s.toolTip = QString::number(n) + ofAll;
    if (n == 0) {
        out = s;
        return Outcome::done();
    }

    s.SelectedDays.reserve(n);
    qint64 total = 0;
    QList<const DayRecord*> counted; // for the per-day rules
    counted.reserve(n);
    for (int i = 0; i < table.count(); ++i) {
        if (!table.isChecked(i))
            continue;
        const DayRecord& day = table.day(i);
        // Today's row still counts in the tool tip's number of selected days, but in none of the
        // figures.
        if (day.date == today)
            continue;
        const int minutes = day.worked.minutesOfDay();
        // One unreadable time ends the whole computation.
        if (minutes < 0)
            return Outcome::failed(AnalysisTexts::commandError(AnalysisTexts::notATimeOfDay(
                QStringLiteral("Die Arbeitszeit"), day.worked.text(), DayLine::dateText(day.date))));
        total += minutes;
        ++s.CountedDays;
        if (day.noBreak)
            ++s.NoBreakDays;
        s.SelectedDays.append(DayLine::entry(day));
        // Pointers into the table's rows; they hold because the table is not changed before the
        // second pass is over.
        counted.append(&day);
    }
    // Only the days actually counted are printed and exported.
    s.SelectedCount = int(s.SelectedDays.size());
    // Reached when the only checked row is today's: the labels stay at "n/a" and just the tool tip
    // is kept.
    if (s.CountedDays == 0) {
        out = Statistics();
        out.toolTip = s.toolTip;
        return Outcome::done();
    }

    // Compares the sum, not single days: 120 minutes logged on 3 days are less than 3 breaks of 45
    // (135), so the set break is dropped for all days and a warning is raised.
    const bool pausesTooLong = total < qint64(pauseMinutes) * s.CountedDays;
    if (pausesTooLong) {
        s.breakWarning = true;
        s.pauseGreyed = true;
        s.Pause = QStringLiteral("00 Minuten");
    } else {
        s.Pause = QStringLiteral("%1 Minuten").arg(pauseMinutes, 2, 10, QLatin1Char('0'));
    }
    // Day by day: the legal minimum and a recorded break depend on each day.
    const DayWork::Rules dayRules{pausesTooLong ? 0 : pauseMinutes, rules.legalBreak};
    qint64 flex = 0;
    int longDays = 0;
    for (const DayRecord* day : counted) {
        const DayWork work = DayWork::of(*day, dayRules);
        // The whole break; a total below zero is clamped once below, not each day.
        total -= work.breakMinutes;
        if (rules.legalBreak && work.isLongDay()) {
            ++longDays;
            s.LongDayDates.append(GermanCalendar::formatDate(day->date));
        }
        // A calendar takes precedence over the weekday plan. Days below their target subtract, so
        // 500 and 450 net minutes against targets of 480 give 20 - 30 = -10.
        if (rules.legalBreak || rules.flexTime)
            flex += work.netMinutes - (rules.calendar ? rules.calendar->targetMinutes(day->date)
                                                      : rules.plan.targetMinutes(day->date, pauseMinutes));
    }
    if (rules.legalBreak || rules.flexTime) {
        s.showFlexTime = rules.flexTime;
        s.FlexTime = FlexBalance::text(flex);
        s.showLongDays = rules.legalBreak;
        s.LongDays = QString::number(longDays) + QStringLiteral(" Tage");
    }
    // A total below zero is no working time: only short days with a long break get there.
    total = std::max<qint64>(0, total);
    // The narrowing follows the clamp, so the stored total is never negative.
    s.TotalMinutes = qint32(total);
    s.ATage = QString::number(s.CountedDays) + QStringLiteral(" Tage");
    s.AZeit = hoursText(total);
    s.NoBreak = QString::number(s.NoBreakDays) + QStringLiteral(" Tage");
    s.DTag = hoursText(total, s.CountedDays);
    // A week is five average days. Multiplying before the division keeps the remainder: 1000
    // minutes on 3 days give 5000 / 3 = 1666 minutes, while five truncated averages of 333 would
    // give 1665.
    s.DWoche = hoursText(5 * total, s.CountedDays);
    out = s;
    return Outcome::done();
}
