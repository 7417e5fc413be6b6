/*
 * Drives a progress bar widget through its setters and layout loading, then checks both the values
 * it reports and the pixels it draws. The fixture's bar is 100 by 20 pixels on yellow with a range
 * of 0 to 100, so a value equals a width in pixels. Most picture tests first switch off the label
 * or the bar, so that the remaining ink has one source. Expected text positions are computed from
 * the bar's own font, not fixed, so they hold for whatever font is installed.
 */
#include "widgets/ProBar.h"

#include "widgets/ColorValue.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>

namespace {

const QColor yellow(255, 255, 0);
const QColor blue(0, 0, 255); // yellow inverted

// Palette colours carry more precision than a pixel.
QRgb rgb(const QColor& c)
{
    return c.rgb();
}

QRgb pixel(const QImage& img, int x, int y)
{
    return img.pixel(x, y);
}

// Compares QColor values directly, which suits exact colours such as yellow and blue. Palette
// colours have to be compared through rgb() instead.
bool isColumn(const QImage& img, int x, const QColor& colour)
{
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y) != colour)
            return false;
    return true;
}

// Columns that hold any pixel other than `background`.
std::pair<int, int> inkedColumns(const QImage& img, const QColor& background)
{
    // Both stay -1 when the picture holds nothing but background.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                // One differing pixel settles the column.
                break;
            }
    return {first, last};
}

} // namespace

// A yellow 100 x 20 surface without a border: one pixel per unit of 0..100.
class ProBarTest : public ::testing::Test
{
protected:
    ProBarTest()
    {
        bar.resize(100, 20);
        // 65535 is 0x00FFFF. Red sits in the lowest byte, so red and green are full and blue is
        // zero: yellow.
        bar.loadLayout({{"BackColor", 65535}});
    }
    // Removes the text, so that whole columns can be expected to have a single colour.
    void noLabel() { bar.setLabelStyle(ProBar::NoLabel); }
    int textWidth(const QString& s) const { return QFontMetrics(bar.font()).horizontalAdvance(s); }

    ProBar bar;
};

TEST_F(ProBarTest, StartsWithItsDefaults)
{
    EXPECT_EQ(bar.Caption(), "ProBar1");
    EXPECT_EQ(bar.LabelStyle(), ProBar::CaptionLabel);
    EXPECT_EQ(bar.LabelPos(), ProBar::Centred);
    EXPECT_EQ(bar.MinValue(), 0.0f);
    EXPECT_EQ(bar.MaxValue(), 100.0f);
    EXPECT_EQ(bar.Value(), 0.0f);
    EXPECT_EQ(bar.bitmap().size(), QSize(100, 20));
}

struct RangeCase
{
    const char* name;
    std::function<void(ProBar&)> change;
    float min, max, value;
};

// A value outside the range is ignored, but a moved limit takes the value along: with 40 set, a
// maximum of 30 gives 30 and a minimum of 55 gives 55. A limit that would cross the other one is
// ignored, while equal limits are accepted.
TEST_F(ProBarTest, RangeSettersRejectInsteadOfClamping)
{
    const RangeCase cases[] = {
        {"value above max is ignored", [](ProBar& b) { b.setValue(150); }, 0, 100, 40},
        {"value below min is ignored", [](ProBar& b) { b.setValue(-1); }, 0, 100, 40},
        {"not a number is ignored", [](ProBar& b) { b.setValue(std::nanf("")); }, 0, 100, 40},
        {"lower max pulls value down", [](ProBar& b) { b.setMaxValue(30); }, 0, 30, 30},
        {"higher min pulls value up", [](ProBar& b) { b.setMinValue(55); }, 55, 100, 55},
        {"max below min is ignored",
         [](ProBar& b) {
             // The minimum of 20 is accepted and leaves 40 in range; the maximum of 10 then lies
             // below it and is dropped.
             b.setMinValue(20);
             b.setMaxValue(10);
         },
         20, 100, 40},
        {"min above max is ignored", [](ProBar& b) { b.setMinValue(101); }, 0, 100, 40},
        {"min equal to max is taken", [](ProBar& b) { b.setMinValue(100); }, 100, 100, 100},
    };
    for (const auto& c : cases) {
        // A new bar for each case, since a changed range would carry over to the next.
        ProBar b;
        b.resize(100, 20);
        b.setValue(40);
        c.change(b);
        EXPECT_EQ(b.MinValue(), c.min) << c.name;
        EXPECT_EQ(b.MaxValue(), c.max) << c.name;
        EXPECT_EQ(b.Value(), c.value) << c.name;
    }
}

TEST_F(ProBarTest, RejectedValueLeavesThePicture)
{
    bar.setValue(40);
    // A deep copy, so that later drawing cannot change the picture being compared with.
    const QImage before = bar.bitmap().copy();
    bar.setValue(150);
    EXPECT_EQ(bar.bitmap(), before);
    EXPECT_EQ(bar.BarWidth(), 40);
}

TEST_F(ProBarTest, InvertedBarWidths)
{
    noLabel();
    struct Case
    {
        float value;
        int barWidth;
        int blueColumns;
    };
    // 0.5 rounds to the even 0, 1.5 and 2.5 to 2.
    for (const Case c : {Case{0, 0, 0}, Case{0.5f, 0, 0}, Case{0.6f, 1, 1}, Case{1, 1, 1}, Case{1.5f, 2, 2},
                         Case{2.5f, 2, 2}, Case{50, 50, 50}, Case{100, 100, 100}}) {
        bar.setValue(c.value);
        EXPECT_EQ(bar.BarWidth(), c.barWidth) << c.value;
        // Goes over the full width, so a bar that is too long fails as well as one that is too
        // short.
        for (int x = 0; x < 100; ++x)
            ASSERT_TRUE(isColumn(bar.bitmap(), x, x < c.blueColumns ? blue : yellow))
                << c.value << " x " << x;
    }
}

TEST_F(ProBarTest, RaisedFrame)
{
    noLabel();
    bar.setBarStyle(ProBar::RaisedBar);
    const QColor light = ColorValue::toColor(ColorValue::ButtonHighlight, bar.palette());
    const QColor shadow = ColorValue::toColor(ColorValue::ButtonShadow, bar.palette());
    // If a frame colour were yellow, the checks could not tell the frame from the background.
    ASSERT_NE(light, yellow);
    ASSERT_NE(shadow, yellow);

    bar.setValue(1); // a single line that stops one pixel short of the bottom
    const QImage& one = bar.bitmap();
    EXPECT_EQ(pixel(one, 0, 0), rgb(shadow));
    EXPECT_EQ(pixel(one, 0, 18), rgb(shadow));
    EXPECT_EQ(pixel(one, 0, 19), rgb(yellow));
    EXPECT_TRUE(isColumn(one, 1, yellow));

    bar.setValue(10); // w = 9
    const QImage& img = bar.bitmap();
    // The frame covers columns 0 to 9: light along the top and left, shadow in column 9 and in the
    // bottom row 19. The left edge therefore ends at row 18, and the corner below it belongs to
    // the shadow. The inside keeps the background, as pixel (5, 10) shows.
    EXPECT_EQ(pixel(img, 0, 0), rgb(light));
    EXPECT_EQ(pixel(img, 8, 0), rgb(light));
    EXPECT_EQ(pixel(img, 0, 18), rgb(light));
    EXPECT_EQ(pixel(img, 9, 0), rgb(shadow));
    EXPECT_EQ(pixel(img, 9, 19), rgb(shadow));
    EXPECT_EQ(pixel(img, 0, 19), rgb(shadow));
    EXPECT_EQ(pixel(img, 5, 10), rgb(yellow));
    EXPECT_TRUE(isColumn(img, 10, yellow));
}

TEST_F(ProBarTest, NoRangeNoBar)
{
    noLabel();
    bar.setValue(50);
    // Minimum and maximum are now both 100. The scale must come out as 0, where dividing the width
    // by the empty range would give no usable number.
    bar.setMinValue(100);
    EXPECT_EQ(bar.PixelsPerUnit(), 0.0f);
    EXPECT_EQ(bar.BarWidth(), 0);
    EXPECT_TRUE(isColumn(bar.bitmap(), 0, yellow));
}

// With a plain label the bar is drawn last: the full bar is the exact inverse
// of the empty one, text included. Any other text style draws over the bar.
TEST_F(ProBarTest, InvertedBarInvertsAPlainLabel)
{
    bar.setCaption("Feierabend!");
    // The value is still 0, so this picture holds the label alone.
    const QImage empty = bar.bitmap().copy();
    bar.setValue(100);
    QImage inverse = empty;
    inverse.invertPixels();
    EXPECT_EQ(bar.bitmap(), inverse);

    bar.setTextStyle(ProBar::EngravedText);
    bar.setValue(0);
    const QImage engravedEmpty = bar.bitmap().copy();
    bar.setValue(100);
    QImage engravedInverse = engravedEmpty;
    engravedInverse.invertPixels();
    // Engraved text is drawn over the bar and keeps its own colours, so inverting the empty
    // picture does not give the full one. The pixel check after it makes sure the difference is
    // not just a missing bar.
    EXPECT_NE(bar.bitmap(), engravedInverse);
    EXPECT_EQ(pixel(bar.bitmap(), 0, 0), rgb(blue));
}

TEST_F(ProBarTest, TextStyles)
{
    // On yellow, white text is the only thing with blue in it and black the
    // only thing without red.
    bar.setCaption("HHHH");
    // The search for black below relies on the palette's text colour being black.
    ASSERT_EQ(rgb(ColorValue::toColor(ColorValue::ButtonText, bar.palette())), qRgb(0, 0, 0));
    struct Case
    {
        int style;
        bool white, black;
    };
    // Style 7 is unknown and draws no text at all.
    for (const Case c : {Case{ProBar::PlainText, false, true}, Case{ProBar::EngravedText, true, true},
                         Case{ProBar::ShadowedText, true, true}, Case{7, false, false}}) {
        bar.setTextStyle(c.style);
        const QImage& img = bar.bitmap();
        bool anyWhite = false, anyBlack = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Yellow has blue 0 and red 255. Smoothed edges of black text lower red but do not
                // raise blue, so they cannot pass for white.
                anyWhite |= qBlue(img.pixel(x, y)) > 128;
                anyBlack |= qRed(img.pixel(x, y)) < 128;
            }
        EXPECT_EQ(anyWhite, c.white) << c.style;
        EXPECT_EQ(anyBlack, c.black) << c.style;
    }
}

TEST_F(ProBarTest, LabelPlacement)
{
    bar.setBarStyle(7); // no bar, so that only the label leaves ink
    bar.setCaption("Wg");
    const int t = textWidth("Wg");
    const int s = 100;
    struct Case
    {
        int pos;
        float value;
        int x;
    };
    // For a text 20 pixels wide, InsideBarEnd at 60 starts at 60 - 20 - 2 = 38, and
    // CentredBehindBar at 40 starts at 40 + (60 - 20) / 2 = 60. Places left of the surface become
    // 0, as with InsideBarEnd at 1. Behind the bar the start is held at 100 - 20 - 2 = 78, so the
    // text is not cut off on the right.
    const Case cases[] = {
        {ProBar::Left, 50, 0},
        {ProBar::Right, 50, s - t},
        {ProBar::Centred, 50, (s - t) / 2},
        {ProBar::InsideBarEnd, 60, 60 - t - 2},
        {ProBar::InsideBarEnd, 1, 0},
        {ProBar::BehindBarEnd, 30, 30},
        {ProBar::BehindBarEnd, 99, s - t - 2},
        {ProBar::CentredInBar, 60, (60 - t) / 2},
        {ProBar::CentredInBar, 2, 0},
        {ProBar::CentredBehindBar, 40, 40 + (s - 40 - t) / 2},
        {ProBar::CentredBehindBar, 100, s - t - 2},
    };
    for (const Case& c : cases) {
        bar.setLabelPos(c.pos);
        bar.setValue(c.value);
        EXPECT_EQ(bar.LabelX(), c.x) << c.pos << " at " << c.value;
        // The ink need not begin exactly at LabelX(), since a glyph may have some space on its
        // left; up to two pixels are allowed.
        const auto [first, last] = inkedColumns(bar.bitmap(), yellow);
        EXPECT_GE(first, c.x) << c.pos << " at " << c.value;
        EXPECT_LE(first, c.x + 2) << c.pos << " at " << c.value;
        EXPECT_LT(last, c.x + t + 1) << c.pos << " at " << c.value;
    }

    // An unknown position keeps the last place.
    bar.setLabelPos(9);
    // The last row of the table left the label at s - t - 2. The new value would move it in any of
    // the positions that follow the bar.
    bar.setValue(10);
    EXPECT_EQ(bar.LabelX(), s - t - 2);
}

TEST_F(ProBarTest, LabelWiderThanTheBarStartsAtTheLeftWhenCentred)
{
    bar.setCaption("Ein viel zu langer Text für diese Leiste");
    // Makes sure the text really is too wide, whatever the font; (100 - width) / 2 would then be
    // negative or zero.
    ASSERT_GT(textWidth(bar.Caption()), 100);
    EXPECT_EQ(bar.LabelX(), 0);
}

TEST_F(ProBarTest, LabelStandsInTheMiddleOfTheHeight)
{
    const int h = QFontMetrics(bar.font()).height();
    for (int height : {20, 21, 40}) {
        bar.resize(100, height);
        bar.setCaption(QString::number(height));
        EXPECT_EQ(bar.LabelY(), (height - h) / 2);
    }
    // The height is still 40 from the loop. The border takes one pixel at the top and one at the
    // bottom, so the label is centred in 38.
    bar.setBorderStyle(1);
    EXPECT_EQ(bar.LabelY(), (40 - 2 - h) / 2);
}

TEST_F(ProBarTest, LabelTexts)
{
    // Set explicitly, because the decimal comma would otherwise depend on the system's locale.
    bar.setLocale(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        int style;
        float value;
        const char* text;
    };
    // The order matters: the last row uses an unknown style and expects the text of the row before
    // it. 99.99999 must not be rounded up to 100, and 0.1 must appear without the extra digits of
    // its binary form.
    const Case cases[] = {
        {ProBar::CaptionLabel, 25, "8:30 Std."},
        {ProBar::ValueLabel, 12.5f, "12,5"},
        {ProBar::ValueLabel, 40, "40"},
        {ProBar::ValueLabel, 99.99999f, "99,99999"},
        {ProBar::PercentLabel, 25, "25 %"},
        {ProBar::PercentLabel, 0.1f, "0,1 %"},
        {4, 77, "0,1 %"}, // keeps the text it drew last
    };
    bar.setCaption("8:30 Std.");
    for (const Case& c : cases) {
        bar.setLabelStyle(c.style);
        bar.setValue(c.value);
        EXPECT_EQ(bar.LabelText(), QString::fromUtf8(c.text)) << c.style << " " << c.value;
    }
}

TEST_F(ProBarTest, BorderLeavesAOnePixelFrame)
{
    noLabel();
    bar.setBorderStyle(1);
    bar.setValue(100);
    // One pixel of border on each side leaves 98 by 18, and the full bar spans those 98 columns.
    EXPECT_EQ(bar.bitmap().size(), QSize(98, 18));
    EXPECT_EQ(bar.BarWidth(), 98);
    // grab() renders the whole widget including its border, whereas bitmap() holds just the inner
    // surface. Pixel (1, 1) here is therefore its (0, 0), and (98, 18) its last one.
    const QImage img = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixel(img, 50, 0), rgb(ColorValue::toColor(ColorValue::ButtonShadow, bar.palette())));
    EXPECT_EQ(pixel(img, 1, 1), rgb(blue));
    EXPECT_EQ(pixel(img, 98, 18), rgb(blue));

    bar.setBorderStyle(5); // neither none nor single
    EXPECT_EQ(bar.BorderStyle(), 1);
}

TEST(ProBarLayout, LoadsThroughTheSetters)
{
    ProBar feierabend;
    // The lower-case "borderstyle" is accepted, so property names are matched without regard to
    // case.
    feierabend.loadLayout({{"BackColor", 65535}, {"borderstyle", 1}, {"Caption", "ProBar1"}});
    EXPECT_EQ(feierabend.BackColor(), 65535u);
    EXPECT_EQ(feierabend.BorderStyle(), 1);
    EXPECT_EQ(feierabend.Caption(), "ProBar1");

    // A stored value counts against the range a new bar starts with.
    ProBar wide;
    // 150 is refused because the maximum is still 100 when the value is set, even though the same
    // layout raises it to 200. "x" is not a number, so the label position keeps its default.
    wide.loadLayout({{"Value", 150}, {"MaxValue", 200}, {"LabelPos", "x"}, {"TextStyle", 2}});
    EXPECT_EQ(wide.Value(), 0.0f);
    EXPECT_EQ(wide.MaxValue(), 200.0f);
    EXPECT_EQ(wide.LabelPos(), ProBar::Centred);
    EXPECT_EQ(wide.TextStyle(), ProBar::ShadowedText);

    ProBar in;
    // A number stored as text is converted. Saving then returns the value alone: neither the empty
    // caption nor any property left at its default produces an entry.
    in.loadLayout({{"Value", "42.5"}, {"Caption", ""}});
    EXPECT_EQ(in.Value(), 42.5f);
    EXPECT_EQ(in.saveLayout(), (QVariantMap{{"Value", 42.5f}}));
}
