#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QtGlobal>

// When the last input was, from what an idle service reports, on the
// monotonic clock: a reading of the idle time, or a watch that fires once the
// user has been idle for a while and one that fires at the next input. With
// the watches the idle time is known without asking again.
class IdleInputClock
{
public:
    // Milliseconds of a monotonic clock; the default is the system's.
    explicit IdleInputClock(std::function<qint64()> monotonic = {});

    // The service says: idle for `idle` ms now.
    void read(qint64 idle);
    // Watches of `watch` ms are set: below that the user counts as present.
    void setWatch(qint64 watch) { m_watch = watch; }
    // The idle watch fired: no input for the watch's time.
    void idled();
    // Input now.
    void resumed();
    // The service is gone: unknown until it reports again.
    void forget() { m_known = m_idle = false; }

    bool isKnown() const { return m_known; }
    // Idle now: beyond the watch's time, or at the idle watch.
    bool isIdle() const;
    // Milliseconds since the last input, -1 while unknown. While the watches
    // say present, below the watch's time.
    qint64 idleMilliseconds() const;
    // Milliseconds since the last reading or watch.
    qint64 sinceUpdate() const;

private:
    qint64 now() const { return m_monotonic ? m_monotonic() : m_elapsed.elapsed(); }

    std::function<qint64()> m_monotonic;
    QElapsedTimer m_elapsed;
    bool m_known = false;
    bool m_idle = false;
    qint64 m_watch = 0;
    qint64 m_lastInput = 0;
    qint64 m_updated = 0;
};
