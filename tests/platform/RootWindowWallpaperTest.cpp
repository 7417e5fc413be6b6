/*
 * Checks on a real X server that a picture reaches the root window, and that show() reports
 * failure where nobody would see it or it cannot be read. One test goes through
 * EndOfWorkWallpaper, the other calls RootWindowWallpaper directly. RootWindow looks at the result
 * over an X connection of its own, and its destructor cleans up the root for the tests that
 * follow.
 */
#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/WorkdayState.h"
#include "pictures/EndOfWorkWallpaper.h"
#include "platform/RootWindowWallpaper.h"
#include "support/FakeMessages.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The root window as the X server shows it, and set back to black afterwards,
// as the other tests on this display know it.
class RootWindow
{
public:
    // The connection is null when the display cannot be opened; ask open() before pixel() or
    // pixmap(), which need it.
    RootWindow() : m_dpy(XOpenDisplay(qgetenv("DISPLAY").constData())) {}
    ~RootWindow()
    {
        if (!m_dpy)
            return;
        const Window root = DefaultRootWindow(m_dpy);
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
            const Atom atom = XInternAtom(m_dpy, name, False);
            if (const Pixmap p = pixmap(atom))
                XKillClient(m_dpy, p); // the connection that kept the picture
            XDeleteProperty(m_dpy, root, atom);
        }
        // A new background alone does not change what is on the screen; XClearWindow paints the
        // root with it.
        XSetWindowBackground(m_dpy, root, BlackPixel(m_dpy, DefaultScreen(m_dpy)));
        XClearWindow(m_dpy, root);
        XSync(m_dpy, False);
        XCloseDisplay(m_dpy);
    }
    bool open() const { return m_dpy != nullptr; }
    QColor pixel(int x, int y) const
    {
        // Fetches an image of a single pixel. Without one the colour is invalid and equals none of
        // those expected.
        XImage* image = XGetImage(m_dpy, DefaultRootWindow(m_dpy), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // Takes eight bits per channel with red on top: 0xC81E1E gives 200, 30, 30.
        return QColor(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
    }
    Pixmap pixmap(Atom property) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char* data = nullptr;
        Pixmap p = None;
        // Reads one item and leaves the property in place. A missing property, or one of another
        // type, gives a count of 0 and so None. Xlib hands out 32-bit items as longs, even where a
        // long has 64 bits, which is why the data is read as a Pixmap and not as a 32-bit integer.
        if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), property, 0, 1, False, XA_PIXMAP, &type, &format,
                               &count, &rest, &data) == Success &&
            data) {
            if (count == 1)
                p = *reinterpret_cast<Pixmap*>(data);
            XFree(data);
        }
        return p;
    }
    Pixmap pixmap(const char* name) const { return pixmap(XInternAtom(m_dpy, name, False)); }

private:
    Display* m_dpy;
};

// Counts the pictures put up, and puts them up for real.
struct CountingWallpaper : Wallpaper
{
    void show(const QString& picture, std::function<void(bool)> done) override
    {
        ++shows;
        // The callback goes on to the real wallpaper, so the caller hears the real result.
        root.show(picture, std::move(done));
    }
    void restore(std::function<void(bool)> done) override { root.restore(std::move(done)); }
    RootWindowWallpaper root;
    int shows = 0;
};

struct NoNotices : PopUpService
{
    // Shows nothing and only counts, so that a test can demand that no pop-up came.
    void ShowPopUp(const QString&, const QString&, int, bool) override { ++count; }
    int count = 0;
};

// Four quadrants, the size of the screen, so that it is shown unscaled.
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    // Each quadrant has its own colour, so a mirrored or flipped picture gives wrong colours at
    // the sampled points.
    p.fillRect(0, 0, w, h, QColor(200, 30, 30));
    p.fillRect(w, 0, w, h, QColor(30, 200, 30));
    p.fillRect(0, h, w, h, QColor(30, 30, 200));
    p.fillRect(w, h, w, h, QColor(220, 220, 40));
    return image;
}

bool onX11()
{
    // Goes by the platform Qt runs on and not by DISPLAY, which XWayland sets in a Wayland session
    // too.
    return QGuiApplication::platformName() == "xcb";
}

} // namespace

TEST(RootWindowWallpaperTest, TheEndOfWorkPutsThePictureOnTheRootWindowOnce)
{
    KALOTRIX_REQUIRE(onX11(), "an X server ($KALOTRIX_TEST_DISPLAY)");
    RootWindow x;
    ASSERT_TRUE(x.open());
    TempDir dir;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ASSERT_TRUE(quadrants(screen).save(dir.file("DesktopWP.bmp"), "BMP"));

    MemorySettingsStore settings;
    WorkdayState state;
    state.DesktopWP = 1;
    NoNotices notices;
    FakeMessages messages;
    CountingWallpaper wallpaper;
    EndOfWorkWallpaper wp({settings, state, notices, messages, wallpaper, dir.path(), {}, {}});
    // Five calls, as from a repeating tick, may put the picture up only once.
    for (int tick = 0; tick < 5; ++tick)
        wp.FeierabendOn();
    EXPECT_EQ(wallpaper.shows, 1);
    EXPECT_EQ(notices.count, 0);
    EXPECT_EQ(state.DesktopWPState, 1);

    // A quarter and three quarters of the screen are the middles of the quadrants: at 1280 x 1024,
    // x is 320 and 960, y is 256 and 768. The upper samples lie 30 pixels lower, at 286.
    const int w = screen.width() / 4, h = screen.height() / 4;
    EXPECT_EQ(x.pixel(w, h + 30), QColor(200, 30, 30));
    EXPECT_EQ(x.pixel(3 * w, h + 30), QColor(30, 200, 30));
    EXPECT_EQ(x.pixel(w, 3 * h), QColor(30, 30, 200));
    EXPECT_EQ(x.pixel(3 * w, 3 * h), QColor(220, 220, 40));
    // Compositors and terminals find the picture in the root's properties.
    EXPECT_NE(x.pixmap("_XROOTPMAP_ID"), Pixmap(None));
    EXPECT_EQ(x.pixmap("_XROOTPMAP_ID"), x.pixmap("ESETROOT_PMAP_ID"));
}

TEST(RootWindowWallpaperTest, NobodyWouldSeeItUnderWaylandOrBehindADesktopWindow)
{
    KALOTRIX_REQUIRE(onX11(), "an X server ($KALOTRIX_TEST_DISPLAY)");
    RootWindow x;
    TempDir dir;
    const QString picture = dir.file("DesktopWP.bmp");
    ASSERT_TRUE(quadrants(QSize(64, 64)).save(picture, "BMP"));
    RootWindowWallpaper root;
    bool result = true;

    // Set for this one call only, as the rest of the test needs the plain X11 case. result was
    // true before, so false afterwards proves that show() has called back before returning.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    root.show(picture, [&](bool ok) { result = ok; });
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(result);

    // A desktop program's window over the whole root, as pcmanfm's.
    QWidget desktop;
    desktop.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();
    QCoreApplication::processEvents();
    // The window appears only after a round through the X server, so it is polled for, 50 times
    // with 10 ms between, about half a second at most.
    for (int i = 0; i < 50 && !RootWindowWallpaper::desktopWindowShown(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_TRUE(RootWindowWallpaper::desktopWindowShown());
    root.show(picture, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    // The desktop window has to go first, or the next refusal could be due to it and not to the
    // broken picture.
    desktop.hide();
    QCoreApplication::processEvents();

    // An unreadable picture.
    ASSERT_TRUE(TempDir::write(picture, "BM broken"));
    // Set back to true, so that the false below can only come from this call.
    result = true;
    root.show(picture, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
}
