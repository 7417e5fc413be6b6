#pragma once

#include <cstdint>
#include <QString>
#include <QStringView>

// An hh:mm value of the log, two digits each. A log can hold values that no
// clock shows (25:00, 08:75): they are kept as written, so that the table
// shows them and whoever computes with them can name them.
class HourMinute
{
public:
    HourMinute() = default; // not a value

    // Exactly five characters "dd:dd"; anything else gives no value.
    static HourMinute parse(QStringView text);
    // Whole minutes as hh:mm; no value below zero or from 100 hours on.
    static HourMinute fromMinutes(qint64 minutes);

    bool isValid() const { return m_hours >= 0; }
    int hours() const { return m_hours; }
    int minutes() const { return m_minutes; }
    // Minutes after midnight of a time of day, 00:00 to 23:59; -1 for anything else.
    int minutesOfDay() const;
    // "hh:mm"; empty when there is no value.
    QString text() const;

    bool operator==(const HourMinute&) const = default;

private:
    std::int8_t m_hours = -1;
    std::int8_t m_minutes = -1;
};
