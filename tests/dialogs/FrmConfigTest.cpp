#include "dialogs/FrmConfig.h"

#include "core/MemorySettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/StandInClock.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// The members are built in the order they are declared, so the model comes last, after the
// settings, time, state and messages it refers to. It is also the first to be destroyed.
class FrmConfigTest : public ::testing::Test
{
protected:
    FrmConfigTest() { setDay(8, 0, 16, 30); }
    // The planned minutes are derived from the four fields and have to be recomputed after a
    // change, or they would still describe the former day.
    void setDay(int abH, int abM, int aeH, int aeM)
    {
        state.AbStunden = abH;
        state.AbMinuten = abM;
        state.AeStunden = aeH;
        state.AeMinuten = aeM;
        state.recomputePlannedMinutes();
    }
    // On the heap, so a test can decide when an editor is destroyed, apart from when it is closed.
    std::unique_ptr<FrmConfig> open() { return std::make_unique<FrmConfig>(clock, state, model, formState); }
    static QString shown(const FrmConfig& w)
    {
        return w.TextAbStunden()->text() + ":" + w.TextAbMinuten()->text() + "-" + w.TextAeStunden()->text() +
               ":" + w.TextAeMinuten()->text();
    }

    StandInClock clock;
    WorkdayState state;
    std::uint8_t formState = 0;
    MemorySettingsStore settings;
    FakeClock time;
    FakeMessages messages;
    WorkdayModel model{settings, time, state, messages};
};

TEST_F(FrmConfigTest, SpinRulesKeepStartBeforeEndAndEndAtMost24)
{
    // The values index the bars array in the loop, so both must keep the same order.
    enum Bar
    {
        AbH,
        AbM,
        AeH,
        AeM
    };
    struct Case
    {
        int abH, abM, aeH, aeM;
        Bar bar;
        int steps; // up when positive, down when negative
        const char* expected;
    };
    // In the first row, eight steps lead from 8 to 16 and the ninth has no effect, since 17:00
    // would lie after 16:30. In the second, 16:45 would already be too late, so the hour stays at
    // 15 after seven steps. Start and end may be equal, as the rows ending in 16:30-16:30 and
    // 16:10-16:10 show.
    const Case cases[] = {
        {8, 0, 16, 30, AbH, 9, "16:00-16:30"},     // the start hour stops at the end hour
        {8, 45, 16, 30, AbH, 9, "15:45-16:30"},    // and before it when its minute would pass the end
        {16, 10, 16, 30, AbM, 25, "16:30-16:30"},  // the start minute stops at the end minute
        {16, 10, 16, 30, AeM, -25, "16:10-16:10"}, // the end minute stops at the start minute
        {16, 0, 17, 30, AeH, -3, "16:00-16:30"},   // the end hour stops at the start hour
        {16, 45, 17, 30, AeH, -3, "16:45-17:30"},  // and after it when its minute would fall before the start
        {8, 0, 23, 30, AeH, 1, "08:00-23:30"},     // 24 with minutes is refused
        {8, 0, 23, 0, AeH, 1, "08:00-24:00"},
        {8, 0, 24, 0, AeM, 1, "08:00-24:00"},  // at 24 the minute snaps back to 0
        {0, 0, 24, 0, AbH, -1, "00:00-24:00"}, // the bars stop at their ends
        {23, 59, 24, 0, AbM, 1, "23:59-24:00"},
        {8, 0, 16, 59, AeM, 1, "08:00-16:59"},
    };
    for (const Case& c : cases) {
        setDay(c.abH, c.abM, c.aeH, c.aeM);
        // A fresh editor for each case, so no bar keeps a value from the case before.
        auto w = open();
        SpinBar* bars[] = {w->VScrollAbStunden(), w->VScrollAbMinuten(), w->VScrollAeStunden(),
                           w->VScrollAeMinuten()};
        // Single steps, as the arrows of a bar give them, so the rules are applied at every value
        // on the way and not just to the final jump.
        for (int i = 0; i < std::abs(c.steps); ++i)
            bars[c.bar]->triggerAction(c.steps > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                   : QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(shown(*w), c.expected) << c.abH << ":" << c.abM << "-" << c.aeH << ":" << c.aeM << " bar "
                                         << c.bar << " steps " << c.steps;
        // Pads the bar values to two digits, so 8 and 0 read "08:00" and compare with the same
        // expected text as the fields.
        const QString values = QString("%1:%2-%3:%4")
                                   .arg(bars[0]->value(), 2, 10, QChar('0'))
                                   .arg(bars[1]->value(), 2, 10, QChar('0'))
                                   .arg(bars[2]->value(), 2, 10, QChar('0'))
                                   .arg(bars[3]->value(), 2, 10, QChar('0'));
        EXPECT_EQ(values, c.expected); // the fields show what the bars hold
    }
}

TEST_F(FrmConfigTest, OpensWithTheDayAsItIs)
{
    // A day at the upper limits: while the bars are being filled one after another, a rule applied
    // against a bar not yet set could change one of these values.
    setDay(23, 0, 23, 59);
    auto w = open();
    EXPECT_EQ(shown(*w), "23:00-23:59");
    EXPECT_EQ(formState, 1);
    // Building the editor does not show it; the first DockStep() does, once it has a place.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(107, 107));
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Arbeitsbeginn:");
    EXPECT_EQ(w->findChild<QLabel*>("Label2")->text(), "Arbeitsende:");
    QStringList menu;
    for (QAction* a : w->menu()->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(menu, QStringList({"OK", "Abbrechen", "-", "Hilfe"}));
}

TEST_F(FrmConfigTest, OkSavesTheDayAndCancelDoesNot)
{
    setDay(16, 30, 17, 0);
    auto w = open();
    QSignalSpy saved(w.get(), &FrmConfig::saved);
    w->VScrollAeStunden()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    w->action("MnuAbbrechen")->trigger();
    EXPECT_EQ(formState, 0);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(state.AeStunden, 17);
    EXPECT_FALSE(settings.contains("AeStunden"));

    // The cancelled editor still exists here, closed but not destroyed, and must not disturb the
    // new one.
    auto again = open();
    QSignalSpy savedAgain(again.get(), &FrmConfig::saved);
    // The minute goes first. 17:30 can then step down to 16:30, equal to the start; from 17:00 the
    // step would give 16:00, before the start, and be refused.
    again->VScrollAeMinuten()->setValue(30);
    again->VScrollAeStunden()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    again->action("MnuOK")->trigger();
    EXPECT_EQ(savedAgain.count(), 1);
    EXPECT_EQ(state.AeStunden, 16);
    EXPECT_EQ(state.AeMinuten, 30);
    EXPECT_EQ(state.PlannedMinutes, 0); // start equal to end
    // Hours and minutes are stored as plain numbers, and the unchanged start is written along with
    // the end.
    EXPECT_EQ(settings.Get("AbStunden"), "16");
    EXPECT_EQ(settings.Get("AbMinuten"), "30");
    EXPECT_EQ(settings.Get("AeStunden"), "16");
    EXPECT_EQ(settings.Get("AeMinuten"), "30");
    EXPECT_EQ(formState, 0);
}

TEST_F(FrmConfigTest, DocksBesideTheClockOrInTheCornerWhileItIsHidden)
{
    auto w = open();
    // Called directly, so the test need not wait for the timer's 250 ms.
    w->DockStep();
    EXPECT_EQ(formState, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Timer1().interval(), 250);
    EXPECT_EQ(w->pos(), QPoint(215, 100));

    // Near the right edge it stands left of the clock, by the clock's width.
    const QRect screen = clock.screen()->geometry();
    // On a screen from 0 to 799 the clock stands at 599. To its right the editor would cover 714
    // to 820, past the edge, so it goes to 599 - 115 = 484.
    clock.move(screen.right() - 200, 300);
    w->DockStep();
    EXPECT_EQ(w->pos(), QPoint(screen.right() - 200 - 115, 300));
    // QRect::right() is the last pixel inside, hence the + 1. With the same screen the clock
    // stands at 578 and the editor covers 693 to 799, ending exactly on the last pixel.
    clock.move(screen.right() + 1 - 115 - 107, 300); // just fits on the right
    w->DockStep();
    EXPECT_EQ(w->x(), screen.right() + 1 - 107);

    // With no visible clock to stand beside, the corner is that of the available area, which
    // leaves out panels and taskbars.
    clock.hide();
    w->DockStep();
    const QRect area = clock.screen()->availableGeometry();
    EXPECT_EQ(w->workArea(), area);
    EXPECT_EQ(w->geometry().bottomRight(), area.bottomRight());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(formState, 2);
}

TEST_F(FrmConfigTest, WearsTheClocksSkinShapeAndColour)
{
    state.Cube = 1;
    // Stored as a decimal number with red in the lowest byte. Read in the usual RRGGBB order, this
    // value would turn out blue.
    state.FontColor = QString::number(0x0000FF); // red, as &H00BBGGRR
    QPalette skin = clock.palette();
    skin.setColor(QPalette::Window, QColor(10, 20, 30));
    clock.setPalette(skin);
    auto w = open();
    auto* label = w->findChild<QLabel*>("Label1");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_TRUE(w->mask().contains(QPoint(10, 3))); // slightly rounded rectangle

    // The clock's changes follow.
    state.Cube = 0;
    w->ApplyShape();
    EXPECT_FALSE(w->mask().contains(QPoint(10, 3)));
    state.FontColor = QString::number(0x00FF00);
    w->ChangeFontColor();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    // The new background arrives without a call on the editor, unlike the shape and the font
    // colour above.
    skin.setColor(QPalette::Window, QColor(200, 100, 0));
    clock.setPalette(skin);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(200, 100, 0));
}

TEST_F(FrmConfigTest, ANewEndReachesTheEndBars)
{
    struct Case
    {
        int abH, abM, aeH, aeM, newH, newM;
        const char* expected;
    };
    // Neither bar can simply go first. From 23:30 to 24:00, setting the hour first would give
    // 24:30, which is refused; from 24:00 to 23:30, setting the minute first would snap it back to
    // 0.
    const Case cases[] = {
        {8, 0, 16, 30, 16, 0, "08:00-16:00"}, {8, 0, 16, 0, 16, 30, "08:00-16:30"},
        {8, 0, 23, 30, 24, 0, "08:00-24:00"}, // not refused for the old minute
        {8, 0, 24, 0, 23, 30, "08:00-23:30"}, {16, 10, 16, 40, 16, 20, "16:10-16:20"},
    };
    for (const Case& c : cases) {
        setDay(c.abH, c.abM, c.aeH, c.aeM);
        auto w = open();
        w->ShowEnd(c.newH, c.newM);
        EXPECT_EQ(shown(*w), c.expected);
    }
}

TEST_F(FrmConfigTest, LabelsAndTheBackgroundOpenTheMenu)
{
    auto w = open();
    // Shows the editor, as the clicks below need a native window behind it.
    w->DockStep();
    const QPoint places[] = {w->findChild<QLabel*>("Label2")->geometry().center(), QPoint(50, 57),
                             // A value field only shows: its clicks are the background's.
                             w->TextAeStunden()->geometry().center()};
    for (const QPoint& at : places) {
        // The click is sent to the window and not to a widget, so Qt itself finds what lies under
        // the point, as with a real mouse.
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(w->menu()->isVisible()) << at.x() << "," << at.y();
        // An open menu would catch the next click and make its check meaningless.
        w->menu()->hide();
    }
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(50, 57));
    EXPECT_FALSE(w->menu()->isVisible());
}

TEST_F(FrmConfigTest, AClosedEditorDiscardedLateLeavesTheNextOneOpen)
{
    auto first = open();
    first->close();
    auto second = open();
    EXPECT_EQ(formState, 1);
    // The form state is shared, and the second editor has set it to 1. If the destructor cleared
    // it for an editor already closed, the open one would count as closed. An editor that was
    // never closed does have to clear it, as the last step shows.
    first.reset();
    EXPECT_EQ(formState, 1);
    second.reset(); // discarded without closing
    EXPECT_EQ(formState, 0);
}
