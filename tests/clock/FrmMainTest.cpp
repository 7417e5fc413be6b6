/*
 * Drives the clock window, its menu, its tray icon and its timers against a settable clock,
 * settings in memory and a temporary directory. The tests change the shared state or trigger menu
 * actions, then look at what the window shows, what was saved, or how its shape and visibility
 * changed. Menu texts and ticks are brought up to date by opening the menu, so a test that alters
 * the state opens it again before checking.
 */
#include "clock/FrmMain.h"

#include "clock/TrayIcon.h"
#include "core/ClockTick.h"
#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/SoundService.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/Autostart.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/SilentServices.h"
#include "support/TempDir.h"
#include "timelog/LogWriter.h"
#include "widgets/OpenWindows.h"
#include "widgets/ProBar.h"
#include "widgets/XProgBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {

// A tray that comes and goes at the test's word.
class FakeTray : public TrayIcon
{
public:
    using TrayIcon::TrayIcon;
    // Read from a plain member, so a test can take the tray away and bring it back between two
    // calls on the same icon.
    bool trayAvailable() const override { return present; }
    bool present = true;
};

} // namespace

// Builds the window with its collaborators. The members are constructed in the order declared and
// destroyed in reverse, so those handed to a later one, above all to the window, must stay above
// it.
class FrmMainTest : public ::testing::Test
{
protected:
    FrmMainTest()
    {
        state.AbStunden = 8;
        state.AeStunden = 16;
        state.AeMinuten = 30;
        // Has to follow the assignments above, because it works on the hours just set: 08:00 to
        // 16:30, or 510 minutes.
        state.recomputePlannedMinutes();
    }
    // The name must belong to an existing action, since the result is used without a null check.
    bool checked(const QString& name) { return window.action(name)->isChecked(); }
    // Opening is what refreshes the checks, texts and enabled states; the menu is hidden again at
    // once so that it does not stay open during the test.
    void openMenu()
    {
        window.ConfigurePopUp(QPoint(10, 10));
        window.menu()->hide();
    }

    // Holds the log files and the autostart directories of the fixture, which keeps the tests out
    // of the user's own. Being declared first, it outlives the objects that are given its paths.
    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock;
    WorkdayState state;
    OpenWindows windows;
    FakeMessages messages;
    WorkdayModel model{settings, clock, state, messages};
    LogWriter log{settings, clock, state, dir.path()};
    Autostart autostart{"/usr/bin/kalotrix", dir.file("autostart"), {dir.file("system")}};
    FrmMain window{{clock, settings, state, model, log, autostart, windows}};
};

TEST_F(FrmMainTest, LayoutInPixels)
{
    EXPECT_EQ(window.size(), QSize(115, 107));
    EXPECT_EQ(window.endOfWorkBar()->geometry(), QRect(18, 18, 70, 16));
    EXPECT_EQ(window.hourBar()->geometry(), QRect(18, 36, 13, 43));
    EXPECT_TRUE(window.hourBar()->Vertical());
    EXPECT_EQ(window.hourBar()->Max(), 24);
    EXPECT_EQ(window.endOfWorkBar()->Caption(), "Kalotrix ");
    // A twip is 1/1440 inch, so at 96 dpi there are 15 to a pixel and this position is (484, 491)
    // in pixels.
    EXPECT_EQ(window.positionTwips(), QPoint(7260, 7365));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool)); // no taskbar button
}

TEST_F(FrmMainTest, TickShowsTimeAndRemaining)
{
    window.showTime(9, 5, 7, "Mo");
    EXPECT_EQ(window.weekdayLabel()->text(), "Mo");
    EXPECT_EQ(window.hourBar()->Value(), 9);
    // The bar's range is the planned day of 510 minutes, within which the 150 minutes below must
    // fit.
    window.endOfWorkBar()->setMaxValue(510);
    QString tray;
    QObject::connect(&window, &FrmMain::trayTextChanged, [&](const QString& t) { tray = t; });
    // From 14:00 to the planned end at 16:30 are 2:30 hours. The caption and the tray text show
    // them as a time, the bar takes them as 150 minutes.
    window.showRemaining(model.RemainingTime(14, 0));
    EXPECT_EQ(window.endOfWorkBar()->Caption(), "2:30 Std.");
    EXPECT_EQ(window.endOfWorkBar()->Value(), 150.0f);
    EXPECT_EQ(tray, "Noch 2:30 Std. bis zum Feierabend um 16:30 Uhr ");
}

TEST_F(FrmMainTest, FeierabendFitsItsBarWhateverTheWindowsFont)
{
    // A desktop font larger than the bar's own.
    window.setFont(QFont("DejaVu Sans", 11));
    ProBar* bar = window.endOfWorkBar();
    bar->setMaxValue(510);
    bar->setValue(0);
    bar->setCaption("Feierabend!");
    const QFontMetrics fm(bar->font());
    // The bar must keep its own small font although the window now has one of 11 points; the
    // measurements below use the font the bar really has.
    EXPECT_LT(bar->font().pointSizeF(), 9);
    const QImage& img = bar->bitmap();
    // The picture is two pixels narrower than the bar's 70. An assertion that ends the test, as
    // the limits below depend on this width.
    ASSERT_EQ(img.width(), 68);
    const int left = bar->LabelX();
    const int right = left + fm.horizontalAdvance("Feierabend!");
    EXPECT_GE(left, 0);
    EXPECT_LE(right, img.width());
    // The "!" leaves ink behind "Feierabend".
    const QColor yellow(255, 255, 0);
    bool exclamation = false;
    // Scans the columns between the end of "Feierabend" and the end of the whole caption. Yellow
    // counts as empty ground, and a single pixel of another colour is enough. The upper limit is
    // capped at the picture's width, so a caption that runs over fails above without reading
    // outside the picture.
    for (int x = left + fm.horizontalAdvance("Feierabend"); x < std::min(right, img.width()); ++x)
        for (int y = 0; y < img.height(); ++y)
            exclamation |= img.pixelColor(x, y) != yellow;
    EXPECT_TRUE(exclamation);
}

TEST_F(FrmMainTest, MenuStatesFollowTheStateEachTimeItOpens)
{
    QStringList names;
    for (QAction* a : window.menu()->actions())
        if (!a->isSeparator())
            names << a->objectName();
    EXPECT_EQ(names,
              QStringList({"MnuName",      "MnuAssistent",   "MnuNoBreak",      "MnuWriteLogfile",
                           "MnuLogfile",   "MnuWallpaper",   "MnuSchriftfarbe", "MnuFenster",
                           "MnuWecker",    "MnuArbeitszeit", "MnuErweitert",    "MnuAbwesenheiten",
                           "MnuGleitzeit", "MnuAutomatic",   "MnuOnTop",        "MnuMeldung",
                           "MnuSignal",    "MnuDesktopWP",   "MnuAutoUpdate",   "MnuAutoInternetUpdate",
                           "MnuBeenden"}));
    EXPECT_EQ(window.action("MnuName")->text(), "Kalotrix 1.5.3");
    // This is no Windows program: the autostart comes with the session.
    EXPECT_EQ(window.action("MnuAutomatic")->text(), "Beim Anmelden starten");
    // findChildren also descends into the submenus, which the list of names above does not.
    for (const QAction* a : window.menu()->findChildren<QAction*>())
        EXPECT_FALSE(a->text().contains("Windows")) << a->text().toStdString();
    EXPECT_TRUE(TempDir::read(KALOTRIX_SOURCE_DIR "/help/topic-10.html").contains("Beim Anmelden starten"));

    state.Meldung = 1;
    state.NoBreak = 1;
    // The log switch is read from the settings, while the two switches before it are read from the
    // state; both must show up when the menu opens.
    settings.Save("LogMode", "1");
    openMenu();
    EXPECT_TRUE(checked("MnuMeldung"));
    EXPECT_FALSE(checked("MnuSignal"));
    EXPECT_FALSE(checked("MnuDesktopWP"));
    EXPECT_TRUE(checked("MnuNoBreak"));
    EXPECT_TRUE(checked("MnuWriteLogfile"));
    EXPECT_TRUE(checked("MnuRund"));
    EXPECT_FALSE(checked("MnuRechteckig"));
    EXPECT_EQ(window.action("MnuArbeitszeit")->text(), "Arbeitszeit: 08:00 - 16:30...");
    EXPECT_EQ(window.action("MnuWecker")->text(), "Wecker: 00:00...");
    EXPECT_FALSE(checked("MnuWecker"));
    EXPECT_TRUE(window.action("MnuAssistent")->isEnabled());
    QStringList named;
    for (QAction* a : window.action("MnuName")->menu()->actions())
        if (!a->isSeparator())
            named << a->objectName();
    EXPECT_EQ(named, QStringList({"MnuInfo", "MnuHilfe", "MnuHomepage", "MnuInternetUpdate"}));
    EXPECT_EQ(window.action("MnuInternetUpdate")->text(), "Update (Internet)...");
    EXPECT_TRUE(window.action("MnuInternetUpdate")->isEnabled());
    // An open dialog is a flag in the shared OpenWindows. It must be reset after the check, or the
    // later ones would start with the entry still locked.
    windows.UpdateDialogOpen = 1;
    openMenu();
    EXPECT_FALSE(window.action("MnuInternetUpdate")->isEnabled()) << "while the update dialog is open";
    windows.UpdateDialogOpen = 0;

    state.AlarmEnabled = 1;
    state.AlarmStunden = 7;
    state.AlarmMinuten = 5;
    // An end at midnight is held as hour 24, minute 0 and must be shown as 24:00, not as 00:00.
    state.AeStunden = 24;
    state.AeMinuten = 0;
    openMenu();
    EXPECT_TRUE(checked("MnuWecker"));
    EXPECT_EQ(window.action("MnuWecker")->text(), "Wecker: 07:05...");
    EXPECT_EQ(window.action("MnuArbeitszeit")->text(), "Arbeitszeit: 08:00 - 24:00...");

    EXPECT_FALSE(checked("MnuAutomatic"));
    // Triggering the entry has to change the autostart itself, not just the check mark: the menu
    // is opened again and the Autostart object is asked as well.
    window.action("MnuAutomatic")->trigger();
    openMenu();
    EXPECT_TRUE(checked("MnuAutomatic"));
    EXPECT_TRUE(autostart.CheckAutoStart());

    windows.WizardOpen = 1;
    openMenu();
    EXPECT_FALSE(window.action("MnuWriteLogfile")->isEnabled());
    EXPECT_FALSE(window.action("MnuAutomatic")->isEnabled());
    EXPECT_FALSE(window.action("MnuAssistent")->isEnabled());
    EXPECT_FALSE(window.action("MnuLogfile")->isEnabled());
    windows.WizardOpen = 0;
    // An open analysis locks the assistant and the log file entry, two of the four that an open
    // wizard locks.
    windows.AnalysisOpen = 1;
    openMenu();
    EXPECT_FALSE(window.action("MnuAssistent")->isEnabled());
    EXPECT_FALSE(window.action("MnuLogfile")->isEnabled());
    windows.AnalysisOpen = 0;
    openMenu();
    EXPECT_TRUE(window.action("MnuLogfile")->isEnabled());
}

TEST_F(FrmMainTest, SwitchesAreSavedAndShapesExcludeEachOther)
{
    window.action("MnuMeldung")->trigger();
    window.action("MnuSignal")->trigger();
    // The second click takes the first back, so the saved value is "0" and not merely absent.
    window.action("MnuSignal")->trigger();
    EXPECT_EQ(settings.Get("Meldung"), "1");
    EXPECT_EQ(settings.Get("Signal"), "0");
    window.action("MnuRechteckig")->trigger();
    EXPECT_EQ(settings.Get("Cube"), "1");
    openMenu();
    EXPECT_TRUE(checked("MnuRechteckig"));
    EXPECT_FALSE(checked("MnuRund"));
    // The rectangle keeps slightly rounded corners.
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    // This point near the top edge tells the shapes apart: the rectangle covers it, the round
    // shape leaves it out. The point (57, 53) further down is about the middle of the 115 by 107
    // window.
    EXPECT_TRUE(window.mask().contains(QPoint(10, 3)));
    window.action("MnuRund")->trigger();
    EXPECT_EQ(settings.Get("Cube"), "0");
    EXPECT_FALSE(window.mask().contains(QPoint(10, 3)));
    EXPECT_TRUE(window.mask().contains(QPoint(57, 53)));

    window.action("MnuOnTop")->trigger();
    EXPECT_EQ(settings.Get("OnTop"), "1");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FrmMainTest, FontColourDefaultsToTheTooltipBackground)
{
    // A negative number stands for a system colour instead of a mix of red, green and blue, so the
    // label has to follow the palette.
    state.FontColor = "-2147483624";
    window.ChangeFontColor();
    EXPECT_EQ(window.weekdayLabel()->palette().color(QPalette::WindowText),
              window.palette().color(QPalette::Active, QPalette::ToolTipBase));
    state.FontColor = QString::number(0x0000FF); // red, as &H00BBGGRR
    window.ChangeFontColor();
    EXPECT_EQ(window.weekdayLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(FrmMainTest, WindowDraggedHalfOffTheRightSnapsBack)
{
    window.show();
    const QRect area = window.screen()->availableGeometry();
    // The left edge is 50 pixels before the last column of the work area. With a width of 115 the
    // window's right edge lies 64 pixels beyond it, and snapping back must move it left by those
    // 64 while the height stays.
    window.move(area.right() - 50, 200);
    window.keepOnDesktop();
    EXPECT_EQ(window.frameGeometry().right(), area.right());
    EXPECT_EQ(window.y(), 200);
    EXPECT_EQ(window.workArea(), area);
}

TEST_F(FrmMainTest, TrayComingBackGivesTheClockTheVisibilityTheUserChose)
{
    struct Case
    {
        const char* what;
        bool chosen; // FormVisible at start
        bool trayAtStart;
        bool click;   // a click on the icon before the tray goes
        bool visible; // once the tray is back
    };
    const Case cases[] = {
        {"hidden, started before the tray", false, false, false, false},
        {"visible, started before the tray", true, false, false, true},
        {"hidden, the tray restarts", false, true, false, false},
        {"hidden, then shown by a click", false, true, true, true},
        {"visible, then hidden by a click", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is shared by the cases, so each one starts from a hidden clock.
        window.hide();
        FakeTray tray(state, clock, window);
        tray.present = c.trayAtStart;
        tray.AddTrayIcon(c.chosen);
        // Without a tray the clock is shown even if the user chose to hide it, as there would be
        // no icon to bring it back with.
        EXPECT_EQ(window.isVisible(), c.chosen || !c.trayAtStart);
        if (c.click)
            tray.toggleClock();
        tray.present = false;
        // Losing the tray shows the clock without touching the user's choice. In the third case
        // the clock starts hidden, appears here, and is hidden again when the tray returns.
        tray.RestoreTrayIcon();
        EXPECT_TRUE(window.isVisible()); // reachable without a tray
        tray.present = true;
        tray.RestoreTrayIcon();
        EXPECT_EQ(window.isVisible(), c.visible);
        EXPECT_EQ(tray.formVisible(), c.visible);
        // Once restored, the timer leaves the clock alone.
        window.setVisible(!c.visible);
        tray.RestoreTrayIcon();
        EXPECT_EQ(window.isVisible(), !c.visible);
    }
}

// The tick comes just after each wall-clock second, so the seconds shown never lag.
TEST_F(FrmMainTest, TheNextTickComesJustAfterTheNextSecond)
{
    SilentPopUp popUp;
    SilentSound sound;
    ClockTick tick{{clock, settings, state, model, log, popUp, sound, window, dir.path()}};
    const struct
    {
        int msec;
        int interval;
    } rows[] = {{0, 1002}, {300, 702}, {998, 4}, {999, 3}};
    // The interval is 1002 minus the milliseconds already gone: at 300 it is 702, which lands 2 ms
    // after the next second. The clock stands still while the tick runs, so the values are exact.
    for (const auto& r : rows) {
        clock.set(QDate(2026, 12, 14), QTime(10, 0, 0, r.msec));
        window.startTimers(tick);
        EXPECT_EQ(window.timer1().interval(), 1); // the first tick at once
        // The 1 ms timer has fired once the interval changed; a loaded machine may take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.timer1().interval() != 1; }, 5000));
        EXPECT_EQ(window.timer1().interval(), r.interval) << r.msec;
        EXPECT_TRUE(window.timer1().isActive());
        // Qt's default coarse timers may be off by 5 percent, about 50 ms in an interval of one
        // second.
        EXPECT_EQ(window.timer1().timerType(), Qt::PreciseTimer);
        // The tick is a local object and the window outlives it, so the timers have to stop before
        // the test returns.
        window.stopTimers();
    }
}
