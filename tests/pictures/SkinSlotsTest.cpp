#include "pictures/SkinSlots.h"

#include <gtest/gtest.h>
#include <set>

TEST(SkinSlotsTest, ChoosesTheSlotOrTheNextValidOne)
{
    using C = SkinSlots::Choice;
    struct Case
    {
        int wallpaper;
        bool advance;
        std::set<int> valid;
        C::Kind kind;
        int slot;
    };
    const Case cases[] = {
        {5, false, {5}, C::Slot, 5},
        {5, false, {7}, C::Slot, 7},       // an empty slot is skipped
        {9, true, {1, 9}, C::Slot, 1},     // the change wraps from 9 to 1
        {3, true, {3, 5}, C::Slot, 5},     // the next valid one after 3
        {8, false, {2}, C::Slot, 2},       // the search wraps too
        {9, true, {9}, C::Slot, 9},        // the only skin, after trying all others
        {-1, false, {1, 2}, C::NoSkin, 0}, // no skin chosen
        {-1, true, {1, 2}, C::NoSkin, 0},  // and no change either
        {-2, true, {1, 2}, C::NoSkin, 0},
        {4, false, {}, C::Keep, 0}, // no slot holds a skin
        {4, true, {}, C::Keep, 0},
        {0, true, {1}, C::Slot, 1},   // "no slot" saved with the change on: slot 1
        {0, false, {9}, C::Slot, 9},  // 0 has no file: the search starts at 1
        {12, false, {3}, C::Slot, 3}, // out of range: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wallpaper << (c.advance ? " advancing" : ""));
        int tried = 0;
        const C choice = SkinSlots::choose(c.wallpaper, c.advance, [&](int slot) {
            EXPECT_GE(slot, 1);
            EXPECT_LE(slot, 9);
            ++tried;
            return c.valid.count(slot) > 0;
        });
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.slot, c.slot);
        EXPECT_LE(tried, 9);
    }
}
