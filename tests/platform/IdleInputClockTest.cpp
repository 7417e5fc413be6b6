/*
 * Steps an IdleInputClock through a table of readings, watch signals and waits, on a simulated
 * clock so that no real time passes. Each row gets a new clock, and the idle time is compared
 * after each step, waits included.
 */
#include "platform/IdleInputClock.h"

#include <gtest/gtest.h>

namespace {

enum class Event
{
    Read,
    Idled,
    Resumed,
    Wait
};

struct Step
{
    Event event;
    qint64 ms; // the reading, or the time waited
    qint64 idle;
};

} // namespace

TEST(IdleInputClockTest, ReadingsAndWatches)
{
    struct Row
    {
        const char* what;
        // 0 sets no watch: the reading then grows without a bound, 4000 + 30000 = 34000.
        qint64 watch;
        std::vector<Step> steps;
    };
    // With a 60000 ms watch the value stops at 59999 until idled() confirms the absence: 4000 +
    // 55999 = 59999, and one more millisecond still gives 59999.
    const Row rows[] = {
        {"a reading is carried on", 0, {{Event::Read, 4000, 4000}, {Event::Wait, 30000, 34000}}},
        {"below the watch while present",
         60000,
         {{Event::Read, 4000, 4000}, {Event::Wait, 55999, 59999}, {Event::Wait, 1, 59999}}},
        {"the idle watch: idle for its time",
         60000,
         {{Event::Read, 0, 0},
          {Event::Wait, 60000, 59999},
          {Event::Idled, 0, 60000},
          {Event::Wait, 900000, 960000}}},
        {"input ends it",
         60000,
         {{Event::Idled, 0, 60000}, {Event::Wait, 5000, 65000}, {Event::Resumed, 0, 0}}},
        {"a reading at the watch's time is idle",
         60000,
         {{Event::Read, 60000, 60000}, {Event::Wait, 1000, 61000}}},
        {"a late idle watch does not move the last input back",
         60000,
         {{Event::Resumed, 0, 0}, {Event::Wait, 10000, 10000}, {Event::Idled, 0, 10000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        qint64 ms = 5000000;
        // Reads ms by reference, so a Wait step moves the clock's time.
        IdleInputClock clock([&ms] { return ms; });
        clock.setWatch(row.watch);
        // -1 stands until the first reading or signal.
        EXPECT_EQ(clock.idleMilliseconds(), -1);
        for (const Step& s : row.steps) {
            switch (s.event) {
            case Event::Read:
                clock.read(s.ms);
                break;
            case Event::Idled:
                clock.idled();
                break;
            case Event::Resumed:
                clock.resumed();
                break;
            case Event::Wait:
                ms += s.ms;
                break;
            }
            EXPECT_EQ(clock.idleMilliseconds(), s.idle);
        }
    }
}
