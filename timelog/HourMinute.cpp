/*
 * Turns log text and minute counts into two small numbers and back; parsing takes any two digits
 * on each side, and only minutesOfDay() asks whether a clock could show them.
 */
#include "timelog/HourMinute.h"

namespace {

int digit(QChar c)
{
    // QChar::isDigit would also take digits of other scripts, for which this subtraction gives no
    // value from 0 to 9.
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

} // namespace

HourMinute HourMinute::parse(QStringView text)
{
    if (text.size() != 5 || text.at(2) != u':')
        return {};
    const int d[] = {digit(text.at(0)), digit(text.at(1)), digit(text.at(3)), digit(text.at(4))};
    for (int v : d)
        if (v < 0)
            return {};
    HourMinute t;
    t.m_hours = std::int8_t(d[0] * 10 + d[1]);
    t.m_minutes = std::int8_t(d[2] * 10 + d[3]);
    return t;
}

HourMinute HourMinute::fromMinutes(qint64 minutes)
{
    // 5999 gives 99:59, the largest value this form can show; 6000 gives none.
    if (minutes < 0 || minutes >= 100 * 60)
        return {};
    HourMinute t;
    t.m_hours = std::int8_t(minutes / 60);
    t.m_minutes = std::int8_t(minutes % 60);
    return t;
}

int HourMinute::minutesOfDay() const
{
    // 25:00 and 08:75 pass isValid() and are turned away here.
    if (!isValid() || m_hours > 23 || m_minutes > 59)
        return -1;
    return m_hours * 60 + m_minutes;
}

QString HourMinute::text() const
{
    if (!isValid())
        return {};
    const QChar t[] = {QChar(u'0' + m_hours / 10), QChar(u'0' + m_hours % 10), QChar(u':'),
                       QChar(u'0' + m_minutes / 10), QChar(u'0' + m_minutes % 10)};
    return QString(t, 5);
}
