#include "core/WorkingTimeText.h"

#include <gtest/gtest.h>
#include <QString>

// One rule for the "hhmm" text, wherever it is read: the day's plan, the
// weekday hours and the wizard.
TEST(WorkingTimeTextTest, HoursAndMinutesByTheirPlaces)
{
    const struct
    {
        const char* text;
        int hours, minutes, total; // total -1: not usable
    } rows[] = {
        {"0830", 8, 30, 510}, {"0000", 0, 0, 0},  {"2359", 23, 59, 1439}, {"2400", 24, 0, -1},
        {"0860", 8, 60, -1},  {"830", 83, 0, -1}, {"08:30", 8, 99, -1},   {"ab00", 99, 0, -1},
        {"0", 0, 99, -1},     {"", 99, 99, -1},   {" 830", 8, 30, 510},   {"08300", 8, 30, 510},
        {"-130", -1, 30, -1}, {"1 5 ", 1, 5, 65},
    };
    for (const auto& r : rows) {
        const WorkingTimeText t = WorkingTimeText::parse(QString::fromLatin1(r.text));
        EXPECT_EQ(t.hours, r.hours) << r.text;
        EXPECT_EQ(t.minutes, r.minutes) << r.text;
        EXPECT_EQ(t.totalMinutes(), r.total) << r.text;
        EXPECT_EQ(t.usable(), r.total >= 0) << r.text;
    }
}
