/*
 * Shows a pop-up through the manager on a live X server and then asks Xlib, not Qt, what the
 * server holds for its window. The helpers read the window's state atoms and its bounding shape
 * and give back plain values, after freeing the memory Xlib handed them. The checks begin once the
 * window is exposed and the server has worked through the requests sent so far.
 */
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/Requirement.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QTest>
#include <vector>
#include <X11/extensions/shape.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::vector<Atom> netWmState(Display* display, ::Window window)
{
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The 64 counts 32-bit units, so at most 64 atoms are read. A window without the property also
    // gives Success, but with no atoms, and the result is then an empty list.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands out 32-bit items as an array of long, which is the width of Atom, so the cast
        // holds on 64-bit systems too.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        states.assign(atoms, atoms + count);
        XFree(data);
    }
    return states;
}

bool hasState(Display* display, ::Window window, const char* name)
{
    const auto states = netWmState(display, window);
    return std::find(states.begin(), states.end(), XInternAtom(display, name, False)) != states.end();
}

bool shapeContains(Display* display, ::Window window, int x, int y)
{
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    bool inside = false;
    // Right and lower edges are exclusive: a rectangle at x 0 with width 431 holds 430 but not
    // 431.
    for (int i = 0; i < count && !inside; ++i)
        inside = x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y &&
                 y < rects[i].y + rects[i].height;
    if (rects)
        XFree(rects);
    return inside;
}

} // namespace

// On a real X server: the balloon is shaped, stays on top, keeps out of the
// taskbar and declines the keyboard focus.
TEST(PopUpOnX11, ShapedOnTopOutOfTheTaskbarAndWithoutFocus)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    KALOTRIX_REQUIRE(QGuiApplication::platformName() == QLatin1String("xcb") && x11, "an X server");
    Display* display = x11->display();

    WorkdayState state;
    OpenWindows windows;
    FakeClock clock;
    PopUpManager manager(state, windows, clock);
    manager.ShowPopUp("Sie haben Feierabend!", "Wir haben jetzt 16:30 Uhr.", 120, false);
    FrmPopUp* popUp = manager.popUp();
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popUp));
    XSync(display, False);
    const ::Window id = popUp->winId();

    EXPECT_EQ(manager.workArea(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(popUp->geometry().bottomRight(), manager.workArea().bottomRight());

    EXPECT_TRUE(hasState(display, id, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(hasState(display, id, "_NET_WM_STATE_ABOVE"));
    // The window manager gives no keyboard focus to a window that declines input.
    XWMHints* hints = XGetWMHints(display, id);
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(hints->flags & InputHint);
    EXPECT_FALSE(hints->input);
    XFree(hints);

    EXPECT_TRUE(shapeContains(display, id, 200, 40));
    EXPECT_FALSE(shapeContains(display, id, 0, 0));
    // Column 432 lies right of the 431 pixels wide balloon, whose last column is 430.
    EXPECT_FALSE(shapeContains(display, id, 432, 50));

    manager.closePopUp();
}
