/*
 * Drives XProgBar through its setters, its layout, its painted pixels and its mouse clicks. The
 * painting tests load two pure colours, grab the widget as an image and count matching pixels, so
 * the size and place of the fill are checked by arithmetic instead of stored pictures. Each test
 * builds its own bars, and no state passes from one to another.
 */
#include "widgets/XProgBar.h"

#include "widgets/ColorValue.h"

#include <functional>
#include <gtest/gtest.h>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Layout colours carry red in the lowest byte and green in the next, so 255 + 255 * 256 = 65535 is
// yellow and 255 is red.
const QColor yellow(255, 255, 0);
const QColor red(255, 0, 0);

// A borderless yellow bar with a red fill, so that every pixel is a colour of the range.
struct FlatBar
{
    FlatBar(int w, int h, bool vertical)
    {
        // Min, Max and Value are left out, so the bar starts at 0, 100 and 50 and a test sets only
        // what it varies.
        bar.loadLayout({{"BackColor", 65535}, {"BarColor", 255}, {"Vertical", vertical}, {"Flat", true}});
        bar.resize(w, h);
    }
    // RGB32 has no alpha, so each pixel reads back opaque and can equal the constants above.
    QImage picture() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    XProgBar bar;
};

int countColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    // QRect::bottom() and right() are the last row and column inside the area, hence <=: QRect(0,
    // 60, 12, 20) ends at row 79.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

struct RangeCase
{
    const char* name;
    std::function<void(XProgBar&)> change;
    int min, max, value;
};

TEST(XProgBar, SettersKeepTheRange)
{
    // Min stays at least 0 and below max, and value stays between them. The change in one number
    // can move another: setMax(0) gives max 1 and pulls the value from 50 to 1, and setMin(500)
    // stops at 99 and lifts the value to 99.
    const RangeCase cases[] = {
        {"max 0 becomes 1", [](XProgBar& b) { b.setMax(0); }, 0, 1, 1},
        {"negative max becomes 1", [](XProgBar& b) { b.setMax(-7); }, 0, 1, 1},
        {"max not above min becomes min + 1",
         [](XProgBar& b) {
             // Min has to rise first: against a min of 0, a max of 5 would be valid and nothing
             // would be corrected to 11.
             b.setMin(10);
             b.setMax(5);
         },
         10, 11, 11},
        {"min at max becomes max - 1", [](XProgBar& b) { b.setMin(100); }, 99, 100, 99},
        {"min above max becomes max - 1", [](XProgBar& b) { b.setMin(500); }, 99, 100, 99},
        {"negative min becomes 0", [](XProgBar& b) { b.setMin(-3); }, 0, 100, 50},
        {"value above max becomes max", [](XProgBar& b) { b.setValue(200); }, 0, 100, 100},
        {"value below min becomes min", [](XProgBar& b) { b.setValue(-1); }, 0, 100, 0},
        {"lower max pulls value down", [](XProgBar& b) { b.setMax(30); }, 0, 30, 30},
        {"higher min pulls value up", [](XProgBar& b) { b.setMin(70); }, 70, 100, 70},
    };
    for (const auto& c : cases) {
        // A fresh bar for each row, since the expected numbers count from the defaults.
        XProgBar bar;
        c.change(bar);
        EXPECT_EQ(bar.Min(), c.min) << c.name;
        EXPECT_EQ(bar.Max(), c.max) << c.name;
        EXPECT_EQ(bar.Value(), c.value) << c.name;
    }
}

// 15 of 60 is a quarter, and a quarter of 80 rows is 20: rows 60 to 79 are red, rows 0 to 59 stay
// yellow.
TEST(XProgBar, VerticalQuarterFillsTheLowerQuarter)
{
    FlatBar f(12, 80, true);
    f.bar.setMax(60);
    f.bar.setValue(15);
    const QImage img = f.picture();
    EXPECT_EQ(countColour(img, QRect(0, 60, 12, 20), red), 12 * 20);
    EXPECT_EQ(countColour(img, QRect(0, 0, 12, 60), yellow), 12 * 60);
}

TEST(XProgBar, EndsOfTheRange)
{
    struct Case
    {
        bool vertical;
        int value;
        int redPixels;
    };
    for (const Case c : {Case{false, 0, 0}, Case{false, 100, 40 * 10}, Case{false, 25, 10 * 10},
                         Case{true, 0, 0}, Case{true, 100, 40 * 10}}) {
        // Width and height swap with the direction, so the bar is 40 long and 10 thick either way
        // and 25 of 100 fills 10 * 10 pixels.
        FlatBar f(c.vertical ? 10 : 40, c.vertical ? 40 : 10, c.vertical);
        f.bar.setValue(c.value);
        const QImage img = f.picture();
        EXPECT_EQ(countColour(img, img.rect(), red), c.redPixels) << c.vertical << " " << c.value;
        // The remaining pixels must all be yellow, so a stray border or blended edge fails too.
        EXPECT_EQ(countColour(img, img.rect(), yellow), img.width() * img.height() - c.redPixels);
    }
}

TEST(XProgBar, HorizontalBarGrowsFromTheLeftInsideTheBorder)
{
    XProgBar bar;
    bar.loadLayout({{"BackColor", 65535}, {"BarColor", 255}, {"Max", 10}, {"Value", 5}});
    bar.resize(42, 12); // not flat: a one-pixel border around 40 x 10
    const QImage img = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 5 of 10 fills half of the inner 40 columns: columns 1 to 20, 10 rows high, are 200 pixels.
    EXPECT_EQ(countColour(img, QRect(1, 1, 20, 10), red), 200);
    EXPECT_EQ(countColour(img, QRect(21, 1, 20, 10), yellow), 200);
    EXPECT_EQ(countColour(img, QRect(0, 0, 42, 1), red) + countColour(img, QRect(0, 0, 42, 1), yellow), 0);
}

TEST(XProgBar, LayoutIsAppliedInOrderAndSkipsWhatItCannotRead)
{
    XProgBar hour;
    // Keys match in any case, and numbers and truth values may come as text.
    hour.loadLayout(
        {{"backcolor", 65535}, {"BARCOLOR", "255"}, {"Vertical", "True"}, {"Max", 24}, {"Value", 0}});
    EXPECT_EQ(hour.BackColor(), 65535u);
    EXPECT_EQ(hour.BarColor(), 255u);
    EXPECT_TRUE(hour.Vertical());
    EXPECT_EQ(hour.Max(), 24);
    EXPECT_EQ(hour.Value(), 0);
    EXPECT_FALSE(hour.Flat());

    // Max comes before Min, so a range above the default maximum loads whole.
    XProgBar high;
    // Applied as written here, Min 150 would be cut to 99 by the default maximum of 100.
    high.loadLayout({{"Min", 150}, {"Max", 200}, {"Value", 180}, {"BarColor", "red"}, {"Flat", -1}});
    EXPECT_EQ(high.Min(), 150);
    EXPECT_EQ(high.Max(), 200);
    EXPECT_EQ(high.Value(), 180);
    // "red" is not a readable colour, so the default stays and the entries around it still load.
    EXPECT_EQ(high.BarColor(), ColorValue::Highlight);
    EXPECT_TRUE(high.Flat());

    // Only properties that differ from their defaults are saved, so BarColor is missing here and a
    // new bar saves nothing. Flat, loaded as -1, comes back as true.
    EXPECT_EQ(high.saveLayout(), (QVariantMap{{"Min", 150}, {"Max", 200}, {"Value", 180}, {"Flat", true}}));
    EXPECT_TRUE(XProgBar().saveLayout().isEmpty());
}

TEST(XProgBar, LeftClickRaisesClick)
{
    XProgBar bar;
    bar.resize(20, 20);
    QSignalSpy clicks(&bar, &XProgBar::Click);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(5, 5));
    // One signal from two clicks: the right button raises none.
    EXPECT_EQ(clicks.count(), 1);
}
