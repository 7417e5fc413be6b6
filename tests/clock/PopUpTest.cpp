/*
 * Tests the notice balloon through its manager: where it sits, how long it stays, what a click
 * sets off, and what happens when a second notice arrives. Time is simulated by advancing the fake
 * clock and running the balloon's timer event directly, so even a display time of 30 days is
 * checked at once. Closed balloons are deleted later by Qt, which is why the helpers flush those
 * deletions before a test looks again.
 */
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "clock/PopUpPictures.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The offscreen platform can neither raise nor shape a window and says so on every show.
QtMessageHandler previousHandler =
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        // The pointer is null until the installing call has returned, so a message arriving in
        // between is dropped instead of being passed to nothing.
        if (previousHandler)
            previousHandler(type, context, message);
    });

// Positions inside the balloon of 433 by 100 pixels, one for each area whose clicks are tested.
const QPoint onText(200, 50);
const QPoint onHeader(100, 15);
const QPoint onBackground(200, 74);

} // namespace

class PopUpTest : public ::testing::Test
{
protected:
    // Runs while the members still exist, so a balloon left open by a test is closed and deleted
    // before the manager and the state go.
    void TearDown() override
    {
        manager.closePopUp();
        flush();
    }
    // Deferred deletions normally wait for the event loop, which does not run between the steps of
    // a test. The null receiver means the objects of the whole thread.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    FrmPopUp* popUp() const { return manager.popUp(); }
    // The balloon, its visibility and the shared flag must agree; a stale flag therefore counts as
    // closed.
    bool isOpen() const { return popUp() && popUp()->isVisible() && windows.PopUpOpen == 1; }

    // Lets `seconds` pass and runs the balloon's timer event, as its timer would.
    void elapse(int seconds)
    {
        // The clock moves first, because the timer event decides by the current time whether the
        // balloon is due.
        clock.advance(seconds);
        if (popUp())
            popUp()->Timer1Timer();
        flush();
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Needs an open balloon. The event goes to the native window, so Qt delivers it to
        // whatever lies at that point.
        QTest::mouseClick(popUp()->windowHandle(), button, {}, at);
        flush();
    }

    WorkdayState state;
    OpenWindows windows;
    FakeClock clock;
    QRect workArea{0, 0, 1280, 994};
    // The work area is asked for through a callback that reads the member, so a test can change it
    // between two notices.
    PopUpManager manager{state, windows, clock, [this] { return workArea; }};
};

TEST_F(PopUpTest, SitsInTheBottomRightCornerOfTheWorkArea)
{
    // The taskbar at the bottom, right, top and left.
    for (const QRect area : {QRect(0, 0, 1280, 994), QRect(0, 0, 1236, 1024), QRect(0, 30, 1280, 994),
                             QRect(44, 0, 1236, 1024)}) {
        workArea = area;
        // Replaces the balloon of the previous round, which is still open; without that the new
        // notice would be dropped.
        manager.ShowPopUp("Kalotrix Update", "Eine neue Version ist da.", 60, true);
        ASSERT_TRUE(isOpen());
        EXPECT_EQ(manager.workArea(), area);
        // For the first area the last pixel is (1279, 993), which puts the balloon's top left
        // corner at (847, 894).
        EXPECT_EQ(popUp()->geometry().bottomRight(), area.bottomRight());
        EXPECT_EQ(popUp()->size(), QSize(433, 100));
    }
    EXPECT_EQ(popUp()->header(), "Kalotrix Update");
    EXPECT_EQ(popUp()->text(), "Eine neue Version ist da.");
}

TEST_F(PopUpTest, WithoutReplaceASecondNoticeIsDroppedUntilTheFirstHasClosed)
{
    manager.ShowPopUp("Wecker", "Erste", 60, false);
    const QPointer<FrmPopUp> first = popUp();
    clock.advance(30);
    manager.ShowPopUp("Kalotrix Update", "Zweite", 60, false);
    EXPECT_EQ(popUp()->header(), "Wecker");
    // The first notice was due 60 seconds after it opened, and 30 have passed. The dropped notice
    // must not have extended that.
    EXPECT_EQ(popUp()->closesAt(), clock.now().addSecs(30)); // its time runs on

    elapse(30);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(windows.PopUpOpen, 0);
    EXPECT_EQ(popUp(), nullptr);

    manager.ShowPopUp("Kalotrix Update", "Zweite", 60, false);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(popUp()->header(), "Kalotrix Update");
}

TEST_F(PopUpTest, ReplaceTakesOverAndItsTimeCountsFromTheCall)
{
    manager.ShowPopUp("Kalotrix im XP-Style", "Hinweis", 60, false);
    const QPointer<FrmPopUp> open = popUp();
    elapse(50);
    // Called 50 seconds in with 20 to run, so the balloon closes at second 70. The steps below
    // check second 60, when the old time ends, then 69 and 70.
    manager.ShowPopUp("Hintergrundbild bei Feierabend", "Fehlgeschlagen", 20, true);
    EXPECT_EQ(popUp(), open.data()); // the open balloon is reused
    EXPECT_EQ(popUp()->header(), "Hintergrundbild bei Feierabend");
    EXPECT_EQ(popUp()->text(), "Fehlgeschlagen");
    elapse(10); // the first notice's 60 seconds are over
    EXPECT_TRUE(isOpen());
    elapse(9);
    EXPECT_TRUE(isOpen());
    elapse(1);
    EXPECT_FALSE(isOpen());
}

TEST_F(PopUpTest, DisplayTimesAreKeptInFull)
{
    struct Case
    {
        int seconds;
        int timerMs;
    };
    // The timer cannot hold 30 days at once and is armed again for the rest.
    for (const Case c : {Case{1, 1000}, Case{65, 65000}, Case{120, 120000}, Case{30 * 86400, INT_MAX}}) {
        manager.ShowPopUp("Sie haben Feierabend!", "Wir haben jetzt 16:30 Uhr.", c.seconds, false);
        ASSERT_TRUE(isOpen()) << c.seconds;
        EXPECT_TRUE(popUp()->Timer1().isActive());
        // 30 days are 2,592,000,000 ms, more than the 2,147,483,647 an int holds, so the interval
        // is capped there.
        EXPECT_EQ(popUp()->Timer1().interval(), c.timerMs) << c.seconds;
        // One second before the end the timer event runs early and must leave the balloon open,
        // which shows that the due time counts and not the event.
        elapse(c.seconds - 1);
        EXPECT_TRUE(isOpen()) << c.seconds;
        elapse(1);
        EXPECT_FALSE(isOpen()) << c.seconds;
    }
}

TEST_F(PopUpTest, NoDisplayTimeStaysUntilClickedOrGivenATime)
{
    for (const int seconds : {0, -5}) {
        manager.ShowPopUp("Fehler beim Beenden von Kalotrix", "Kalotrix wurde nicht richtig beendet.",
                          seconds, true);
        EXPECT_FALSE(popUp()->Timer1().isActive());
        EXPECT_FALSE(popUp()->closesAt().isValid());
        // Runs the timer event although no timer is active: without a due time it must not close
        // anything, even after a day.
        elapse(86400);
        EXPECT_TRUE(isOpen()) << seconds;
        click(onText);
        EXPECT_FALSE(isOpen()) << seconds;
    }

    manager.ShowPopUp("Fehler beim Beenden von Kalotrix", "Text", 0, true);
    // A balloon without a time limit gets one when a notice with 5 seconds takes it over.
    manager.ShowPopUp("Hintergrundbild bei Feierabend", "Text", 5, true);
    elapse(5);
    EXPECT_FALSE(isOpen());
}

TEST_F(PopUpTest, ClickActions)
{
    struct Case
    {
        const char* header;
        Qt::MouseButton button;
        QPoint at;
        std::uint8_t updateDialogOpen;
        std::uint8_t alarmFormState;
        int update, alarm;
    };
    // A click closes the balloon in every row, but a request needs the left button, the exact
    // header and no such dialog open. The lower-case header therefore asks for nothing.
    const Case cases[] = {
        {"Wecker", Qt::LeftButton, onText, 0, 0, 0, 1},
        {"Wecker", Qt::LeftButton, onHeader, 0, 0, 0, 1},
        {"Wecker", Qt::RightButton, onText, 0, 0, 0, 0},
        {"Wecker", Qt::LeftButton, onBackground, 0, 2, 0, 0},
        {"Kalotrix Update", Qt::LeftButton, onBackground, 0, 0, 1, 0},
        {"Kalotrix Update", Qt::LeftButton, onText, 1, 0, 0, 0},
        {"Kalotrix Update", Qt::MiddleButton, onText, 0, 0, 0, 0},
        {"kalotrix update", Qt::LeftButton, onText, 0, 0, 0, 0},
        {"Sie haben Feierabend!", Qt::LeftButton, onText, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        windows.UpdateDialogOpen = c.updateDialogOpen;
        windows.AlarmFormState = c.alarmFormState;
        // New spies for each row, so the counts start from zero.
        QSignalSpy update(&manager, &PopUpManager::updateDialogRequested);
        QSignalSpy alarm(&manager, &PopUpManager::alarmDialogRequested);
        manager.ShowPopUp(c.header, "Text", 60, false);
        ASSERT_TRUE(isOpen()) << c.header;
        click(c.at, c.button);
        EXPECT_FALSE(isOpen()) << c.header << " " << c.button;
        EXPECT_EQ(windows.PopUpOpen, 0);
        EXPECT_EQ(update.count(), c.update) << c.header << " " << c.button;
        EXPECT_EQ(alarm.count(), c.alarm) << c.header << " " << c.button;
    }
}

TEST_F(PopUpTest, CloseButtonLightsUpAndOnlyCloses)
{
    QSignalSpy alarm(&manager, &PopUpManager::alarmDialogRequested);
    // Elsewhere than the balloons of other tests: the mouse is still where they left it.
    workArea = QRect(0, 0, 1000, 700);
    manager.ShowPopUp("Wecker", "Text", 60, false);
    QWindow* window = popUp()->windowHandle();
    const QPoint button = PopUpPictures::closeButton().center();

    QTest::mouseMove(window, onText);
    EXPECT_FALSE(popUp()->closeButtonHighlighted());
    QTest::mouseMove(window, button);
    EXPECT_TRUE(popUp()->closeButtonHighlighted());
    QTest::mouseMove(window, onHeader);
    EXPECT_FALSE(popUp()->closeButtonHighlighted());
    QTest::mouseMove(window, button);
    EXPECT_TRUE(popUp()->closeButtonHighlighted());

    // The header is "Wecker", so a click elsewhere would ask for the alarm dialog; on the button
    // it must not.
    click(button);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(alarm.count(), 0);
}

TEST_F(PopUpTest, IsAToolWindowOnTopThatTakesNoFocus)
{
    manager.ShowPopUp("Wecker", "Text", 60, false);
    const Qt::WindowFlags flags = popUp()->windowFlags();
    // The window type is a value of several bits that overlaps with other types, so it is masked
    // and compared as a whole instead of being tested as a flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(popUp()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(popUp()->Timer1().isSingleShot(), true);
}

TEST_F(PopUpTest, ClosingAtTheEndDiscardsTheBalloon)
{
    manager.ShowPopUp("Wecker", "Text", 0, false);
    const QPointer<FrmPopUp> open = popUp();
    manager.closePopUp();
    flush();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(windows.PopUpOpen, 0);
}

TEST_F(PopUpTest, AQueuedNoticeWaitsForTheOpenOneAndNoneFollowsTheEnd)
{
    // With nothing open the first notice appears at once, and the other two wait. None has a
    // display time, so each stays until it is closed.
    manager.queuePopUp("Pause", "Erste", 0);
    manager.queuePopUp("Pause", "Zweite", 0);
    manager.queuePopUp("Pause", "Dritte", 0);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(popUp()->text(), "Erste");
    popUp()->close();
    // The next notice is expected after the closed balloon has been deleted, so the flush has to
    // come before the check.
    flush();
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(popUp()->text(), "Zweite");
    // The end of the program closes the balloon, and what still waits is dropped.
    manager.closePopUp();
    flush();
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_EQ(windows.PopUpOpen, 0);
}
