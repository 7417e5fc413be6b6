#pragma once

#include "core/Clock.h"

// A clock whose date can be set (--today) while its time of day keeps running.
class DateOverrideClock : public Clock
{
public:
    DateOverrideClock(const Clock& base, const QDate& date) : m_base(base), m_date(date) {}
    QDateTime now() const override
    {
        const QDateTime real = m_base.now();
        return m_date.isValid() ? QDateTime(m_date, real.time()) : real;
    }

private:
    const Clock& m_base;
    QDate m_date;
};
