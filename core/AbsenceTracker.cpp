#include "core/AbsenceTracker.h"

#include "core/Clock.h"

#include <algorithm>

namespace {

constexpr qint64 LegalBreakSeconds = 15 * 60; // the shortest break the law counts
// Input this soon after a lock request is the key or lid that asked for it.
constexpr qint64 RequestGraceMs = 5 * 1000;
// Input going on this long while a lock is reported: the locker is stuck or its unlock was lost.
constexpr qint64 StuckLockSeconds = 3 * 60;
// Input this recent at each poll is input going on.
constexpr qint64 GoingOnMs = 2 * 60 * 1000;
// A wall clock this far ahead of the monotonic one between two ticks: a suspend.
constexpr qint64 SuspendGapMs = 60 * 1000;

} // namespace

AbsenceTracker::AbsenceTracker(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

void AbsenceTracker::startDay(const QDateTime& begin)
{
    m_dayBegin = begin;
    m_lastBreakEnd = {};
    m_breakSeconds = 0;
    m_sixShown = false;
    m_nineShown = false;
}

void AbsenceTracker::requestLock()
{
    if (m_lockSince.isValid())
        return;
    open(m_lockSince, m_clock.now());
    m_lockConfirmed = false;
    m_inputSince = {};
}

void AbsenceTracker::setLocked(bool locked)
{
    const QDateTime now = m_clock.now();
    if (locked) {
        if (!m_lockSince.isValid())
            m_inputSince = {};
        open(m_lockSince, now);
        m_lockConfirmed = true;
    } else if (m_lockSince.isValid()) {
        // The idle time ends with the input that unlocked: ask now, not at the next poll.
        pollIdle(now);
        if (m_lockSince.isValid())
            close(m_lockSince, now);
    }
}

void AbsenceTracker::setSleeping(bool sleeping)
{
    const QDateTime now = m_clock.now();
    if (sleeping) {
        open(m_sleepSince, now);
    } else if (m_sleepSince.isValid()) {
        pollIdle(now);
        m_lastSleepEnd = now;
        if (m_sleepSince.isValid())
            close(m_sleepSince, now);
    }
}

void AbsenceTracker::checkClocks()
{
    if (!m_monotonicQuery)
        return;
    const QDateTime now = m_clock.now();
    const qint64 monotonic = m_monotonicQuery();
    if (m_sleepFromClocks && m_lastWall.isValid()) {
        const qint64 ahead = m_lastWall.msecsTo(now) - (monotonic - m_lastMonotonic);
        if (ahead >= SuspendGapMs)
            suspended(m_lastWall, now);
    }
    m_lastWall = now;
    m_lastMonotonic = monotonic;
}

void AbsenceTracker::suspended(const QDateTime& from, const QDateTime& to)
{
    if (m_sleepSince.isValid()) {
        // A late announcement came before this tick: the sleep began before it.
        if (from < m_sleepSince) {
            m_sleepSince = from;
            m_openSince = std::min(m_openSince, from);
        }
        return;
    }
    if (m_lastSleepEnd.isValid() && m_lastSleepEnd >= from)
        return; // logind told this one already
    open(m_sleepSince, from);
    m_lastSleepEnd = to;
    close(m_sleepSince, to);
}

void AbsenceTracker::poll()
{
    const QDateTime now = m_clock.now();
    pollIdle(now);
    checkReminder(now);
}

void AbsenceTracker::clear()
{
    m_lockSince = m_sleepSince = m_idleSince = m_openSince = {};
    m_lastPoll = m_inputSince = m_lastWall = {};
}

void AbsenceTracker::open(QDateTime& source, const QDateTime& since)
{
    if (source.isValid())
        return; // told twice by two signals of one source
    source = since;
    if (!m_openSince.isValid() || since < m_openSince)
        m_openSince = since;
}

void AbsenceTracker::close(QDateTime& source, const QDateTime& at)
{
    source = {};
    if (m_lockSince.isValid() || m_sleepSince.isValid() || m_idleSince.isValid() || !m_openSince.isValid())
        return;
    const QDateTime from = m_openSince;
    const QDateTime to = std::max(at, from);
    m_openSince = {};
    const qint64 seconds = from.secsTo(to);
    // An absence across midnight ended the day at its start: it is no break of either day.
    if (seconds >= m_thresholdSeconds && from.date() == to.date()) {
        if (m_dayBegin.isValid() && from.date() == m_dayBegin.date()) {
            m_breakSeconds += seconds;
            if (seconds >= LegalBreakSeconds) {
                m_lastBreakEnd = to;
                m_sixShown = false;
            }
        }
        emit absenceEnded(from, to);
    }
    emit presenceResumed();
}

void AbsenceTracker::pollIdle(const QDateTime& now)
{
    if (!m_idleQuery)
        return;
    const qint64 idle = m_idleQuery();
    if (idle < 0)
        return;
    // The idle time began with the last input, before it was long enough to be seen.
    const QDateTime lastInput = now.addMSecs(-idle);
    const QDateTime previousPoll = m_lastPoll;
    m_lastPoll = now;
    // Input on a later day than the absence began: the new day begins, whatever is still reported.
    if (m_openSince.isValid() && lastInput > m_openSince && lastInput.date() > m_openSince.date()) {
        closeAll(lastInput);
        return;
    }
    if (m_lockSince.isValid() && lastInput > m_lockSince) {
        if (!m_lockConfirmed) {
            if (m_lockSince.msecsTo(lastInput) > RequestGraceMs) {
                // No locker took the request: the user was back with this input.
                close(m_lockSince, lastInput);
            }
        } else if (!previousPoll.isValid() || lastInput <= previousPoll || idle >= GoingOnMs) {
            m_inputSince = {}; // no input since the last poll: one touch was no return
        } else if (!m_inputSince.isValid()) {
            m_inputSince = lastInput;
        } else if (m_inputSince.secsTo(lastInput) >= StuckLockSeconds) {
            close(m_lockSince, m_inputSince);
        }
    }
    if (idle >= m_thresholdSeconds * 1000)
        open(m_idleSince, lastInput);
    else if (m_idleSince.isValid())
        close(m_idleSince, lastInput);
}

void AbsenceTracker::closeAll(const QDateTime& at)
{
    m_lockSince = m_sleepSince = {};
    m_inputSince = {};
    if (!m_idleSince.isValid())
        m_idleSince = m_openSince;
    close(m_idleSince, at);
}

void AbsenceTracker::checkReminder(const QDateTime& now)
{
    if (!m_reminder || !m_dayBegin.isValid() || isOpen() || now.date() != m_dayBegin.date())
        return;
    const QDateTime since = m_lastBreakEnd.isValid() ? m_lastBreakEnd : m_dayBegin;
    if (!m_sixShown && since.secsTo(now) >= 6 * 3600) {
        m_sixShown = true;
        emit reminderDue(sixHoursText());
    }
    const qint64 work = m_dayBegin.secsTo(now) - m_breakSeconds;
    if (!m_nineShown && work >= 9 * 3600 && m_breakSeconds < 45 * 60) {
        m_nineShown = true;
        emit reminderDue(nineHoursText());
    }
}
