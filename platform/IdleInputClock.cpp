#include "platform/IdleInputClock.h"

#include <algorithm>

IdleInputClock::IdleInputClock(std::function<qint64()> monotonic) : m_monotonic(std::move(monotonic))
{
    m_elapsed.start();
}

void IdleInputClock::read(qint64 idle)
{
    m_known = true;
    m_updated = now();
    m_lastInput = m_updated - std::max<qint64>(idle, 0);
    m_idle = m_watch > 0 && idle >= m_watch;
}

void IdleInputClock::idled()
{
    m_known = true;
    m_updated = now();
    // Not earlier than an input seen since: a late signal must not move it back.
    m_lastInput = std::max(m_lastInput, m_updated - m_watch);
    m_idle = true;
}

void IdleInputClock::resumed()
{
    m_known = true;
    m_updated = m_lastInput = now();
    m_idle = false;
}

bool IdleInputClock::isIdle() const
{
    return m_known && m_idle;
}

qint64 IdleInputClock::idleMilliseconds() const
{
    if (!m_known)
        return -1;
    const qint64 idle = now() - m_lastInput;
    // Input after the last watch is not reported until the user has been idle again.
    if (m_watch > 0 && !m_idle)
        return std::min(idle, m_watch - 1);
    return idle;
}

qint64 IdleInputClock::sinceUpdate() const
{
    return now() - m_updated;
}
