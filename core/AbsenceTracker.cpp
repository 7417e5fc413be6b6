#include "core/AbsenceTracker.h"

#include "core/Clock.h"

#include <algorithm>

namespace {

constexpr qint64 LegalBreakSeconds = 15 * 60; // the shortest break the law counts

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

void AbsenceTracker::setLocked(bool locked)
{
    const QDateTime now = m_clock.now();
    if (locked) {
        open(m_lockSince, now);
    } else if (m_lockSince.isValid()) {
        // The idle time ends with the input that unlocked: ask now, not at the next poll.
        pollIdle(now);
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
        close(m_sleepSince, now);
    }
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
    if (idle >= m_thresholdSeconds * 1000)
        open(m_idleSince, lastInput);
    else if (m_idleSince.isValid())
        close(m_idleSince, lastInput);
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
