/*
 * Commands first work out a complete list of wanted checks, one per table row, and hand it to
 * apply(), the one place here that changes the table. A rule that fails while the list is being
 * built therefore leaves the old checks standing. CheckLastWeek() goes through passWeek(),
 * possibly several times, and each pass overwrites the checks of the one before.
 */
#include "analysis/DaySelection.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/DayLine.h"
#include "analysis/DayTable.h"
#include "analysis/DayWork.h"
#include "core/GermanCalendar.h"
#include "core/MessageService.h"

Outcome DaySelection::apply(const QList<bool>& wanted)
{
    const int n = m_table.count();
    m_progress.begin({}, n);
    for (int i = 0; i < n; ++i) {
        // Rows before this one already have their new check when the loop stops; nothing is rolled
        // back.
        if (m_progress.aborted())
            return Outcome::aborted();
        m_table.setChecked(i, wanted.at(i));
        m_progress.setValue(i + 1);
    }
    m_progress.setValue(0);
    return Outcome::done();
}

Outcome DaySelection::CheckAll(bool checked)
{
    return apply(QList<bool>(m_table.count(), checked));
}

Outcome DaySelection::CheckMonat(int month)
{
    QList<bool> wanted(m_table.count());
    for (int i = 0; i < m_table.count(); ++i)
        wanted[i] = m_table.day(i).date.month() == month;
    return apply(wanted);
}

Outcome DaySelection::CheckWochentag(const QString& weekday)
{
    QList<bool> wanted(m_table.count());
    for (int i = 0; i < m_table.count(); ++i)
        wanted[i] = GermanCalendar::weekdayShort(m_table.day(i).date.dayOfWeek()) == weekday;
    return apply(wanted);
}

Outcome DaySelection::CheckPausentage(int mitOderOhne)
{
    QList<bool> wanted(m_table.count());
    // The inner comparison is true for OhnePause, so a row is wanted when its noBreak equals that;
    // every value other than OhnePause selects the days with a break.
    for (int i = 0; i < m_table.count(); ++i)
        wanted[i] = m_table.day(i).noBreak == (mitOderOhne == OhnePause);
    return apply(wanted);
}

Outcome DaySelection::CheckArbeitszeit(int range)
{
    QList<bool> wanted(m_table.count());
    for (int i = 0; i < m_table.count(); ++i) {
        const DayRecord& day = m_table.day(i);
        const DayWork work = DayWork::of(day, {m_pauseMinutes, m_legalBreak});
        if (!work.isValid())
            return Outcome::failed(AnalysisTexts::commandError(AnalysisTexts::notATimeOfDay(
                QStringLiteral("Die Arbeitszeit"), day.worked.text(), DayLine::dateText(day.date))));
        const int net = work.netMinutes;
        // The limits are 4, 8 and 9 hours in minutes: 240 and 480 both belong to Von4Bis8, 481 and
        // 540 to Von8Bis9.
        switch (range) {
        case Unter4:
            wanted[i] = net < 240;
            break;
        case Von4Bis8:
            wanted[i] = net >= 240 && net <= 480;
            break;
        case Von8Bis9:
            wanted[i] = net > 480 && net <= 540;
            break;
        default:
            wanted[i] = net > 540;
            break;
        }
    }
    return apply(wanted);
}

Outcome DaySelection::CheckWeek(int status)
{
    const int n = m_table.count();
    const bool complete = status == Vollstaendig;
    // Every row starts as not part of a complete week; only the five rows of a Monday-to-Friday
    // run are switched to the other value.
    QList<bool> wanted(n, !complete);
    int j = 0;
    while (j < n) {
        const QDate d = m_table.day(j).date;
        if (d.dayOfWeek() == Qt::Monday && j + 4 < n) {
            // Only the day of the month counts, so a week after a gap of one month matches too.
            bool all = true;
            for (int k = 1; k <= 4 && all; ++k)
                all = m_table.day(j + k).date.day() == d.addDays(k).day();
            if (all) {
                for (int k = 0; k <= 4; ++k)
                    wanted[j + k] = complete;
                // Continues after the Friday; a Saturday row that follows is passed over singly
                // and keeps the start value.
                j += 5;
                continue;
            }
        }
        ++j;
    }
    return apply(wanted);
}

Outcome DaySelection::passWeek(int week, bool* found)
{
    QList<bool> wanted(m_table.count());
    *found = false;
    for (int i = 0; i < m_table.count(); ++i) {
        wanted[i] = GermanCalendar::isoWeek(m_table.day(i).date) == week;
        *found = *found || wanted[i];
    }
    // Runs even when no row matched, so a week without entries unchecks the whole table.
    return apply(wanted);
}

Outcome DaySelection::CheckLastWeek(const QDate& today, MessageService& messages)
{
    int week = GermanCalendar::isoWeek(today) - 1;
    bool found = false;
    Outcome outcome = passWeek(week, &found);
    if (!outcome.isDone() || found)
        return outcome;
    if (week <= 1) {
        messages.inform(AnalysisTexts::noEntriesThisYear(), MessageService::Icon::Warning);
        return outcome;
    }
    if (messages.askYesNo(AnalysisTexts::lastWeekQuestion(week), MessageService::Icon::Warning) !=
        MessageService::Answer::Yes)
        return outcome;
    // Goes back one week at a time down to week 1: from 12 it tries 11, 10 and so on, and the
    // first week with a row ends the search.
    while (week != 1) {
        --week;
        outcome = passWeek(week, &found);
        if (!outcome.isDone())
            return outcome;
        if (found) {
            messages.inform(AnalysisTexts::nextWeekMarked(week), MessageService::Icon::Information);
            return outcome;
        }
    }
    messages.inform(AnalysisTexts::noEntriesThisYear(), MessageService::Icon::Warning);
    return outcome;
}
