#include "platform/gui/RootWindowWallpaper.h"

#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "core/WorkdayState.h"
#include "pictures/EndOfWorkWallpaper.h"
#include "support/FakeMessages.h"
#include "support/Requirement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The root window as the X server shows it, and set back to black afterwards,
// as the other tests on this display know it.
class XRoot
{
public:
    XRoot() : m_dpy(XOpenDisplay(qgetenv("DISPLAY").constData())) {}
    ~XRoot()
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
        XSetWindowBackground(m_dpy, root, BlackPixel(m_dpy, DefaultScreen(m_dpy)));
        XClearWindow(m_dpy, root);
        XSync(m_dpy, False);
        XCloseDisplay(m_dpy);
    }
    bool open() const { return m_dpy != nullptr; }
    // The root's background at a point: a small window on top of every other,
    // whose background is its parent's, shows it whatever covers the root there.
    QColor pixel(int x, int y) const
    {
        XSetWindowAttributes attrs;
        attrs.background_pixmap = ParentRelative;
        attrs.override_redirect = True;
        const Window probe =
            XCreateWindow(m_dpy, DefaultRootWindow(m_dpy), x, y, 4, 4, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixmap | CWOverrideRedirect, &attrs);
        XMapRaised(m_dpy, probe);
        XClearWindow(m_dpy, probe);
        XSync(m_dpy, False);
        XImage* image = XGetImage(m_dpy, probe, 1, 1, 1, 1, AllPlanes, ZPixmap);
        XDestroyWindow(m_dpy, probe);
        XSync(m_dpy, False);
        if (!image)
            return {};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return QColor(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
    }
    // A window of the desktop type, as pcmanfm maps one over the root.
    Window mapDesktopWindow() const
    {
        const Window w = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 900, 40, 40, 0, 0, 0);
        const Atom type = XInternAtom(m_dpy, "_NET_WM_WINDOW_TYPE", False);
        const Atom desktop = XInternAtom(m_dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        XChangeProperty(m_dpy, w, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&desktop), 1);
        XMapWindow(m_dpy, w);
        XSync(m_dpy, False);
        return w;
    }
    void destroy(Window w) const
    {
        XDestroyWindow(m_dpy, w);
        XSync(m_dpy, False);
    }
    Pixmap pixmap(Atom property) const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char* data = nullptr;
        Pixmap p = None;
        if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), property, 0, 1, False, XA_PIXMAP, &type,
                               &format, &count, &rest, &data) == Success &&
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
        root.show(picture, std::move(done));
    }
    void restore(std::function<void(bool)> done) override { root.restore(std::move(done)); }
    RootWindowWallpaper root;
    int shows = 0;
};

struct NoNotices : PopUpService
{
    void ShowPopUp(const QString&, const QString&, int, bool) override { ++count; }
    int count = 0;
};

// Four quadrants, the size of the screen, so that it is shown unscaled.
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, QColor(200, 30, 30));
    p.fillRect(w, 0, w, h, QColor(30, 200, 30));
    p.fillRect(0, h, w, h, QColor(30, 30, 200));
    p.fillRect(w, h, w, h, QColor(220, 220, 40));
    return image;
}

bool onX11()
{
    return QGuiApplication::platformName() == "xcb";
}

} // namespace

// One test: the X server is shared, and a desktop window would stop the picture.
TEST(RootWindowWallpaperTest, TheEndOfWorkPutsThePictureOnTheRootWindowOnceWhereItIsSeen)
{
    KALOTRIX_REQUIRE(onX11(), "an X server ($KALOTRIX_TEST_DISPLAY)");
    XRoot x;
    ASSERT_TRUE(x.open());
    TempDir dir;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString picture = dir.file("DesktopWP.bmp");
    ASSERT_TRUE(quadrants(screen).save(picture, "BMP"));

    MemorySettingsStore settings;
    WorkdayState state;
    state.DesktopWP = 1;
    NoNotices notices;
    FakeMessages messages;
    CountingWallpaper wallpaper;
    EndOfWorkWallpaper wp({settings, state, notices, messages, wallpaper, dir.path(), {}, {}});
    for (int tick = 0; tick < 5; ++tick)
        wp.FeierabendOn();
    EXPECT_EQ(wallpaper.shows, 1);
    EXPECT_EQ(notices.count, 0);
    EXPECT_EQ(state.DesktopWPState, 1);

    const int w = screen.width() / 4, h = screen.height() / 4;
    EXPECT_EQ(x.pixel(w, h), QColor(200, 30, 30));
    EXPECT_EQ(x.pixel(3 * w, h), QColor(30, 200, 30));
    EXPECT_EQ(x.pixel(w, 3 * h), QColor(30, 30, 200));
    EXPECT_EQ(x.pixel(3 * w, 3 * h), QColor(220, 220, 40));
    // Compositors and terminals find the picture in the root's properties.
    EXPECT_NE(x.pixmap("_XROOTPMAP_ID"), Pixmap(None));
    EXPECT_EQ(x.pixmap("_XROOTPMAP_ID"), x.pixmap("ESETROOT_PMAP_ID"));

    // A smaller picture covers the screen, scaled.
    RootWindowWallpaper root;
    ASSERT_TRUE(quadrants(QSize(64, 48)).save(picture, "BMP"));
    bool result = false;
    root.show(picture, [&](bool ok) { result = ok; });
    EXPECT_TRUE(result);
    EXPECT_EQ(x.pixel(w, h), QColor(200, 30, 30));
    EXPECT_EQ(x.pixel(3 * w, 3 * h), QColor(220, 220, 40));

    // Nobody would see it under Wayland, or behind a desktop program's window.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    root.show(picture, [&](bool ok) { result = ok; });
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(result);
    const Window desktop = x.mapDesktopWindow();
    EXPECT_TRUE(RootWindowWallpaper::desktopWindowShown());
    result = true;
    root.show(picture, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    x.destroy(desktop);

    // An unreadable picture.
    ASSERT_TRUE(TempDir::write(picture, "BM broken"));
    result = true;
    root.show(picture, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
}
