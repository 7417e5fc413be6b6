#include "clock/FrmPopUp.h"
#include "clock/MakeWindowRegion.h"
#include "clock/PopUpPictures.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

namespace {

// Blocks of dpr x dpr pixels that are not all of one colour: detail that a
// picture scaled up from one pixel per point cannot have.
int finerBlocks(const QImage& image, const QRect& points, int dpr)
{
    int count = 0;
    for (int y = points.top(); y <= points.bottom(); ++y)
        for (int x = points.left(); x <= points.right(); ++x) {
            const QRgb first = image.pixel(x * dpr, y * dpr);
            bool uniform = true;
            for (int dy = 0; dy < dpr; ++dy)
                for (int dx = 0; dx < dpr; ++dx)
                    uniform &= image.pixel(x * dpr + dx, y * dpr + dy) == first;
            count += uniform ? 0 : 1;
        }
    return count;
}

} // namespace

TEST(KeyColourRegion, RunsGiveTheSameRegionAsRemovingKeyPixelsOneByOne)
{
    const QColor key(255, 0, 255);
    QImage bitmap(23, 17, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.setPixelColor(x, y, random.bounded(3) == 0 ? key : QColor(10, 20, 30 + x));
    // Whole rows of key and of non-key, and two equal rows, which share a band.
    for (int x = 0; x < bitmap.width(); ++x) {
        bitmap.setPixelColor(x, 3, key);
        bitmap.setPixelColor(x, 4, Qt::white);
        bitmap.setPixelColor(x, 9, bitmap.pixelColor(x, 8));
    }
    // The window is larger than the bitmap: what it does not cover stays.
    const QSize window(30, 20);
    QRegion expected(QRect(QPoint(0, 0), window));
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixelColor(x, y) == key)
                expected -= QRect(x, y, 1, 1);

    const QRegion region = KeyColourRegion(bitmap, key, window);
    for (int y = -1; y <= window.height(); ++y)
        for (int x = -1; x <= window.width(); ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), expected.contains(QPoint(x, y))) << x << "," << y;
}

TEST(KeyColourRegion, AlphaDoesNotHideTheKey)
{
    QImage bitmap(2, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, qRgba(255, 0, 255, 255));
    bitmap.setPixel(1, 0, qRgba(0, 0, 0, 255));
    const QRegion region = KeyColourRegion(bitmap, QColor(255, 0, 255), QSize(2, 1));
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(1, 0)));
}

TEST(PopUpPictures, SizesAndKeyColour)
{
    const QImage& balloon = PopUpPictures::balloon();
    EXPECT_EQ(balloon.size(), QSize(431, 99));
    const QColor key = PopUpPictures::keyColour();
    EXPECT_EQ(key, QColor(255, 0, 255));
    for (const QPoint corner : {QPoint(0, 0), QPoint(430, 0), QPoint(0, 98), QPoint(430, 98)})
        EXPECT_EQ(balloon.pixelColor(corner), key) << corner.x() << "," << corner.y();
    EXPECT_NE(balloon.pixelColor(200, 40), key);
    EXPECT_EQ(PopUpPictures::hoverCross().size(), QSize(18, 18));
}

TEST(PopUpPictures, SharpAtTwiceThePixelsWithTheSameShape)
{
    const QColor key = PopUpPictures::keyColour();
    const QImage one = PopUpPictures::balloon(1);
    const QImage two = PopUpPictures::balloon(2);
    EXPECT_EQ(two.size(), QSize(862, 198));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(431, 99));
    // The information symbol and the close cross carry detail finer than a point.
    EXPECT_GT(finerBlocks(two, QRect(10, 8, 18, 18), 2), 20);
    EXPECT_GT(finerBlocks(two, PopUpPictures::closeButton(), 2), 10);
    // Key colour only in whole points, exactly where the window is cut.
    for (int y = 0; y < 99; ++y)
        for (int x = 0; x < 431; ++x) {
            const bool cut = one.pixelColor(x, y) == key;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                ASSERT_EQ(two.pixelColor(2 * x + d.x(), 2 * y + d.y()) == key, cut) << x << "," << y;
        }
    const QSize window(433, 100);
    EXPECT_EQ(KeyColourRegion(two, key, window), KeyColourRegion(one, key, window));

    const QImage cross = PopUpPictures::hoverCross(2);
    EXPECT_EQ(cross.size(), QSize(36, 36));
    EXPECT_EQ(cross.devicePixelRatio(), 2.0);
    EXPECT_GT(finerBlocks(cross, QRect(0, 0, 18, 18), 2), 10);
}

TEST(FrmPopUp, IsCutToTheBalloon)
{
    FakeClock clock;
    FrmPopUp popUp(clock);
    EXPECT_EQ(popUp.size(), QSize(433, 100));
    const QRegion shape = popUp.mask();
    EXPECT_TRUE(shape.contains(QPoint(200, 40)));                       // the face
    EXPECT_TRUE(shape.contains(PopUpPictures::closeButton().center())); // the close button
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));                         // round corner
    EXPECT_FALSE(shape.contains(QPoint(20, 95)));                       // beside the tail
    EXPECT_FALSE(shape.contains(QPoint(432, 50)));                      // strip right of the picture
    EXPECT_FALSE(shape.contains(QPoint(200, 99)));                      // strip below it
    // The tail reaches down to the picture's last rows.
    bool tailInLastRows = false;
    for (int x = 300; x < 431; ++x)
        tailInLastRows |= shape.contains(QPoint(x, 96));
    EXPECT_TRUE(tailInLastRows);
}

#ifdef KALOTRIX_TEST_SCALE
// Runs in the program that has a screen of two pixels per point.
TEST(FrmPopUp, SharpOnAScreenWithTwoPixelsPerPoint)
{
    FakeClock clock;
    FrmPopUp popUp(clock);
    ASSERT_EQ(popUp.devicePixelRatioF(), 2);
    EXPECT_EQ(popUp.bitmap().size(), QSize(866, 200));
    const QColor key = PopUpPictures::keyColour();
    // The same shape, in points, as at one pixel per point.
    EXPECT_EQ(popUp.mask(), KeyColourRegion(PopUpPictures::balloon(1), key, PopUpPictures::balloon(1).size()));
    const QImage shown = popUp.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(866, 200));
    EXPECT_GT(finerBlocks(shown, QRect(10, 8, 18, 18), 2), 20);
    // No key colour shows inside the shape.
    for (const QRect& r : popUp.mask())
        for (int y = r.top() * 2; y <= r.bottom() * 2 + 1; ++y)
            for (int x = r.left() * 2; x <= r.right() * 2 + 1; ++x)
                ASSERT_NE(shown.pixelColor(x, y), key) << x << "," << y;
}
#endif
