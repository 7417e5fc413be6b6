/*
 * Keeps the day's start and planned end in the settings store and in the shared WorkdayState, and
 * derives the remaining time from the state. ActivateProgress writes the times to the store only,
 * so LoadDayFromStore has to follow before the state shows them. setPlannedDay and moveEnd write
 * both and then emit plannedEndChanged. ToggleNoBreak shifts the end through moveEnd and notes the
 * minutes in AeModified, so that its next use can take back exactly that shift.
 */
#include "core/WorkdayModel.h"

#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/LegalBreak.h"
#include "core/MessageService.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "core/WeekPlan.h"
#include "core/WorkingTimeText.h"
#include "core/WorkdayState.h"

#include <algorithm>

namespace {

QString two(int n)
{
    return GermanCalendar::twoDigits(n);
}

} // namespace

WorkdayModel::WorkdayModel(SettingsStore& settings, const Clock& clock, WorkdayState& state,
                           MessageService& messages, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_state(state), m_messages(messages)
{
}

void WorkdayModel::StartNewDayFlags()
{
    m_state.NoBreak = 0;
    m_settings.SaveSwitch(SettingsKeys::NoBreak, false);
    m_settings.SaveInt(SettingsKeys::AeModified, 0);
}

void WorkdayModel::LoadNoBreakFromStore()
{
    m_state.NoBreak = m_settings.read(SettingsKeys::NoBreak);
}

void WorkdayModel::adoptOpenedDay(bool reopened, bool loggedNoBreak)
{
    // A reopened day leaves AeModified alone, so a break taken off earlier can still be put back.
    if (reopened)
        m_state.NoBreak = loggedNoBreak ? 1 : 0;
    else
        StartNewDayFlags();
}

void WorkdayModel::ActivateProgress(const QTime& loggedBegin)
{
    m_workingTimeValid = false;
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = m_clock.now();
    const WeekPlan plan = WeekPlan::read(m_settings);
    const QString workingTime = plan.workingTime(now.date().dayOfWeek());
    updateDayOff(now.date());
    // A missing or unreadable AWrite gives an invalid date, which differs from today and counts as
    // a new day. AWrite is saved only together with a usable plan, so after an unusable working
    // time the next call tries again.
    const bool newDay = m_settings.readDate(SettingsKeys::AWrite) != now.date();
    const QTime start =
        newDay && loggedBegin.isValid() && loggedBegin <= now.time() ? loggedBegin : now.time();
    const int h = start.hour();
    const int m = start.minute();
    int workHours = 0;
    int workMinutes = 0;
    // "0" stands for not configured: the plan stays invalid, but no error is raised at the end.
    if (workingTime != QLatin1String("0")) {
        const WorkingTimeText read = WorkingTimeText::parse(workingTime);
        workHours = read.hours;
        workMinutes = read.minutes;
        // A part that could not be read is 99; it skips the break calculation unchanged and is
        // then rejected by inRange.
        if (RuleSettings::isOn(m_settings, SettingsKeys::LegalBreak) && workHours <= 23 &&
            workMinutes <= 59) {
            // The legal break may lengthen the day; the end must still come by midnight.
            const int presence = LegalBreak::plannedPresence(workHours * 60 + workMinutes,
                                                             m_settings.read(SettingsKeys::Pause), true);
            workHours = presence / 60;
            workMinutes = presence % 60;
        }
        const int s = h + workHours;
        const bool inRange = workHours >= 0 && workHours <= 23 && workMinutes >= 0 && workMinutes <= 59;
        // The end may be 24:00 but no later. A start at 14:40 with 9:20 of presence gives s = 23
        // and 60 minutes, exactly midnight; 9:21 gives 61 and is refused. Below 23 the two minute
        // parts add at most 118, so the latest end there is 23:58.
        const bool beforeMidnight =
            s < 23 || (s == 23 && m + workMinutes <= 60) || (s == 24 && m + workMinutes == 0);
        if (inRange && beforeMidnight)
            m_workingTimeValid = true;
    }

    if (!newDay)
        return; // a second start on the same day keeps the morning's start
    // Yesterday's "Heute keine Pause" must not move today's end.
    StartNewDayFlags();

    if (m_workingTimeValid) {
        // The start's hour is left out of t and added afterwards: 08:45 with 8:30 gives 45 + 510 =
        // 555, so the end is 8 + 9 = 17 hours and 15 minutes.
        const int t = m + workHours * 60 + workMinutes;
        m_settings.SaveDate(SettingsKeys::AWrite, now.date());
        m_settings.SaveInt(SettingsKeys::AbStunden, h);
        m_settings.SaveInt(SettingsKeys::AbMinuten, m);
        m_settings.SaveInt(SettingsKeys::AeStunden, h + t / 60);
        m_settings.SaveInt(SettingsKeys::AeMinuten, t % 60);
        return;
    }
    // Text that is no number is a configured working time too, just an unusable one.
    qint64 asNumber = 0;
    // "2500" raises the error, and so does a readable "0830" that would run past midnight from the
    // present start; a plain 0 does not.
    if (!SettingsStore::toNumber(workingTime, &asNumber) || asNumber != 0)
        m_state.WorkingTimeError = 1;
}

void WorkdayModel::updateDayOff(const QDate& date)
{
    m_state.DayOff = WeekPlan::read(m_settings).isDayOff(date.dayOfWeek()) ? 1 : 0;
}

void WorkdayModel::LoadDayFromStore()
{
    m_state.AbStunden = m_settings.read(SettingsKeys::AbStunden);
    m_state.AbMinuten = m_settings.read(SettingsKeys::AbMinuten);
    m_state.AeStunden = m_settings.read(SettingsKeys::AeStunden);
    m_state.AeMinuten = m_settings.read(SettingsKeys::AeMinuten);
    // Hour 24 is valid only as midnight itself; minutes after it would put the end into the next
    // day.
    if (m_state.AeStunden == 24)
        m_state.AeMinuten = 0;
    // PlannedMinutes is derived from the four fields and must be renewed before the signal, or
    // listeners would see the old length.
    m_state.recomputePlannedMinutes();
    emit plannedEndChanged();
}

void WorkdayModel::setPlannedDay(int startHour, int startMinute, int endHour, int endMinute)
{
    m_state.AbStunden = startHour;
    m_state.AbMinuten = startMinute;
    m_state.AeStunden = endHour;
    m_state.AeMinuten = endMinute;
    m_state.recomputePlannedMinutes();
    m_settings.SaveInt(SettingsKeys::AbStunden, startHour);
    m_settings.SaveInt(SettingsKeys::AbMinuten, startMinute);
    m_settings.SaveInt(SettingsKeys::AeStunden, endHour);
    m_settings.SaveInt(SettingsKeys::AeMinuten, endMinute);
    emit plannedEndChanged();
}

int WorkdayModel::shiftedEnd(int minutes) const
{
    int total = m_state.AeStunden * 60 + m_state.AeMinuten + minutes;
    // An end restored to midnight stays 24:00; wrapping it to 00:00 would end the day before it began.
    if (total != 24 * 60) {
        // The remainder of a negative number is negative in C++: an end of 00:10 moved by -30
        // gives -20, and adding 1440 makes it 1420, which is 23:40.
        total %= 24 * 60;
        if (total < 0)
            total += 24 * 60;
    }
    return total;
}

void WorkdayModel::moveEnd(int minutes)
{
    const int total = shiftedEnd(minutes);
    m_state.AeStunden = total / 60;
    m_state.AeMinuten = total % 60;
    m_state.recomputePlannedMinutes();
    m_settings.SaveInt(SettingsKeys::AeStunden, m_state.AeStunden);
    m_settings.SaveInt(SettingsKeys::AeMinuten, m_state.AeMinuten);
    emit plannedEndChanged();
}

void WorkdayModel::ToggleNoBreak()
{
    if (m_state.NoBreak) {
        // Moves the end back by the minutes it was moved earlier (none when 0).
        moveEnd(m_settings.read(SettingsKeys::AeModified));
        // Cleared once used, so the same minutes cannot be given back twice.
        m_settings.SaveInt(SettingsKeys::AeModified, 0);
        m_state.NoBreak = 0;
    } else {
        int pause = m_settings.read(SettingsKeys::Pause);
        // The question shows the break as stored, while the calculation uses the number with its
        // default and range applied.
        QString pauseText = m_settings.Get(SettingsKeys::Pause, QStringLiteral("0")).trimmed();
        // With 525 planned minutes and a break of 45, forWork is asked about 480 minutes of work;
        // if it answered 30, 15 minutes could go, and the question would name those 15.
        if (RuleSettings::isOn(m_settings, SettingsKeys::LegalBreak)) {
            // The legal part of the break stays in the day: only what lies above it can go.
            pause = std::max(0, pause - LegalBreak::forWork(m_state.PlannedMinutes - pause));
            pauseText = QString::number(pause);
        }
        // With nothing to move there is no question; only the flag changes.
        if (pause > 0) {
            // moveEnd calculates with the same shiftedEnd, so the end named in the question is the
            // one saved after a yes.
            const int moved = shiftedEnd(-pause);
            const QString question =
                QStringLiteral("Möchten Sie das Arbeitsende von ") + QString::number(m_state.AeStunden) +
                u':' + two(m_state.AeMinuten) + QStringLiteral(" Uhr auf ") +
                GermanCalendar::formatHourMinute(moved / 60, moved % 60) + QStringLiteral(" Uhr um ") +
                pauseText + QStringLiteral(" Minuten vorverlegen?");
            switch (m_messages.askYesNoCancel(question, MessageService::Icon::Question)) {
            case MessageService::Answer::Yes:
                // Taking off a break as long as the day would leave no working time. Returning
                // here keeps the flag, the end and the store as they were.
                if (m_state.PlannedMinutes <= pause) {
                    m_messages.inform(QStringLiteral("Die Pause ist länger als die Arbeitszeit. Bitte "
                                                     "korrigieren Sie zuerst die Pausenzeit im "
                                                     "Konfigurationsassistenten."),
                                      MessageService::Icon::Information);
                    return;
                }
                moveEnd(-pause);
                m_settings.SaveInt(SettingsKeys::AeModified, pause);
                break;
            // No keeps the planned end but still sets and logs the flag, whereas Cancel leaves
            // everything unchanged.
            case MessageService::Answer::No:
                break;
            case MessageService::Answer::Cancel:
                return;
            }
        }
        m_state.NoBreak = 1;
    }
    m_settings.SaveSwitch(SettingsKeys::NoBreak, m_state.NoBreak);
    emit logEntryDue();
}

QString WorkdayModel::remainingCaption(int minutes)
{
    if (minutes >= 60)
        return QString::number(minutes / 60) + u':' + two(minutes % 60) + QStringLiteral(" Std.");
    return two(minutes) + QStringLiteral(" Min.");
}

WorkdayModel::Remaining WorkdayModel::RemainingTime(int hour, int minute) const
{
    Remaining r;
    bool working = false;
    // The hour test lets the whole last hour through, and left decides within it. Times before the
    // start and after the end both give the end-of-work state. From 09:30 to 18:30, 540 minutes
    // are planned; at 16:25, 7 * 60 - 5 = 415 have passed, so 125 are left and the caption is
    // "2:05 Std.".
    if (m_state.AbStunden <= hour && hour <= m_state.AeStunden &&
        !(hour == m_state.AbStunden && minute < m_state.AbMinuten)) {
        const int left =
            m_state.PlannedMinutes - ((hour - m_state.AbStunden) * 60 + (minute - m_state.AbMinuten));
        if (left > 0) {
            working = true;
            r.value = left;
            r.caption = remainingCaption(left);
        }
    }
    if (!working) {
        r.value = 0;
        r.caption = endOfWorkCaption();
        r.endOfWork = true;
    }
    // "Feierabend!" with its exclamation mark gets into this text only through the end-of-work
    // caption. TrayIconState::UpdateTrayIcon searches for it to choose picture and tooltip, so a
    // changed wording must keep that difference.
    r.trayText = QStringLiteral("Noch ") + r.caption + QStringLiteral(" bis zum Feierabend um ") +
                 GermanCalendar::formatHourMinute(m_state.AeStunden, m_state.AeMinuten) +
                 QStringLiteral(" Uhr ");
    return r;
}
