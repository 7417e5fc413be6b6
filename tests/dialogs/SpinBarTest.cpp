/*
 * Checks that clicks on the two arrows and the up and down keys move the value by one and stop at
 * the ends of the range.
 */
#include "dialogs/SpinBar.h"

#include <gtest/gtest.h>
#include <QTest>

TEST(SpinBarTest, UpperArrowRaisesLowerArrowLowersAndTheEndsHold)
{
    SpinBar bar;
    bar.setRange(0, 3);
    bar.resize(14, 22);
    bar.show();
    // With a height of 22, y 4 lies in the upper half and y 18 in the lower.
    const QPoint upper(7, 4);
    const QPoint lower(7, 18);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, upper);
    EXPECT_EQ(bar.value(), 1);
    QTest::keyClick(&bar, Qt::Key_Up);
    EXPECT_EQ(bar.value(), 2);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(&bar, Qt::LeftButton, {}, upper);
    EXPECT_EQ(bar.value(), 3);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, lower);
    EXPECT_EQ(bar.value(), 2);
    QTest::keyClick(&bar, Qt::Key_Down);
    QTest::keyClick(&bar, Qt::Key_Down);
    QTest::keyClick(&bar, Qt::Key_Down);
    EXPECT_EQ(bar.value(), 0);

    // Other buttons leave the value to the window beneath.
    QTest::mouseClick(&bar, Qt::RightButton, {}, upper);
    EXPECT_EQ(bar.value(), 0);
}
