/*
 * Supplies a time that stands still between calls, so code that reads the clock twice sees no
 * drift unless a test moves it.
 */
#pragma once

#include "core/Clock.h"

// A clock that tests set and advance.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void set(const QDate& d, const QTime& t) { m_now = QDateTime(d, t); }
    void setTime(const QTime& t) { m_now = QDateTime(m_now.date(), t); }
    // Carries over midnight: 23:59:50 plus 20 is 00:00:10 the next day.
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
