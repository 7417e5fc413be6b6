/*
 * Paints a picture straight onto the X root window, for sessions in which no desktop program
 * covers it. show() decodes the file and passes it as RGB32 to setRootPicture(), which composes
 * one canvas for the whole root, copies it into a pixmap on the X server and makes that the root's
 * background. It gives up before changing anything if the display cannot take the pixels as they
 * are or a desktop window hides the root. The work runs synchronously, so done has been called by
 * the time show() returns.
 */
#include "platform/gui/RootWindowWallpaper.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Null without an application object or when Qt does not run on X11; both callers take that as
// having no root window to work with.
Display* qtDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool hasDesktopType(Display* dpy, Window w, Atom typeAtom, Atom desktopAtom)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length 32 counts 32-bit items, so up to 32 types are read. A window may list several
    // types in order of preference, so the desktop type counts at any position.
    if (XGetWindowProperty(dpy, w, typeAtom, 0, 32, False, XA_ATOM, &actual, &format, &count, &rest, &data) ==
            Success &&
        data) {
        if (actual == XA_ATOM && format == 32) {
            // Xlib delivers format 32 data as an array of C longs, also where a long has 64 bits,
            // so the items can be read as Atom directly.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                found = found || atoms[i] == desktopAtom;
        }
        XFree(data);
    }
    return found;
}

// Desktop programs map a window of the desktop type over the whole root; a
// window manager may have put it into a frame of its own.
bool desktopWindowOn(Display* dpy)
{
    // With True the atom is looked up but not created. If no client has ever used the name, no
    // window can carry the type and the search is spared.
    const Atom typeAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", True);
    const Atom desktopAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", True);
    if (typeAtom == None || desktopAtom == None)
        return false;
    const auto viewable = [dpy](Window w) {
        XWindowAttributes attrs;
        return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
    };
    // A lambda cannot name itself, so it gets itself as an argument. Two levels are searched: the
    // children of the root, and their children for a window that sits in a frame.
    const auto search = [&](Window parent, int levels, auto& self) -> bool {
        Window rootReturn = 0, parentReturn = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, parent, &rootReturn, &parentReturn, &children, &count))
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            // A window of the desktop type decides by its own visibility and is not searched
            // further. Other windows are entered only if viewable, because nothing inside an
            // unmapped parent can be seen.
            if (hasDesktopType(dpy, children[i], typeAtom, desktopAtom))
                found = viewable(children[i]);
            else if (levels > 1 && viewable(children[i]))
                found = self(children[i], levels - 1, self);
        }
        if (children)
            XFree(children);
        return found;
    };
    return search(DefaultRootWindow(dpy), 2, search);
}

Pixmap pixmapProperty(Display* dpy, Window root, Atom property)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(dpy, root, property, 0, 1, False, XA_PIXMAP, &actual, &format, &count, &rest,
                           &data) == Success &&
        data) {
        // None stands for a missing property as well as for one of another type or size, so
        // callers have one case to test.
        if (actual == XA_PIXMAP && format == 32 && count == 1)
            pixmap = *reinterpret_cast<const Pixmap*>(data);
        XFree(data);
    }
    return pixmap;
}

// Each screen filled with the picture, scaled to cover it and centred.
QImage rootPicture(const QImage& picture, const QSize& rootSize)
{
    QImage canvas(rootSize, QImage::Format_RGB32);
    // Black remains wherever the root is larger than the screens together, such as below the lower
    // of two monitors of unequal height.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal dpr = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        areas << QRect(QPoint(qRound(g.x() * dpr), qRound(g.y() * dpr)), (QSizeF(g.size()) * dpr).toSize());
    }
    if (areas.isEmpty())
        areas << QRect(QPoint(0, 0), rootSize);
    for (const QRect& area : std::as_const(areas)) {
        // Expanding fits the side that needs more: a 1600x1200 picture on a 1920x1080 screen
        // becomes 1920x1440, and 360 rows hang over.
        const QSize scaled = picture.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(area.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.save();
        // Without the clip the overhanging part would be painted onto a neighbouring screen.
        painter.setClipRect(area);
        // A picture that already has the wanted size is copied without resampling, which keeps it
        // sharp.
        if (scaled == picture.size())
            painter.drawImage(target.topLeft(), picture);
        else
            painter.drawImage(target, picture);
        painter.restore();
    }
    return canvas;
}

bool setRootPicture(const QImage& picture)
{
    Display* qt = qtDisplay();
    if (!qt)
        return false;
    // A connection of its own: its pixmap is kept when it closes.
    Display* dpy = XOpenDisplay(DisplayString(qt));
    if (!dpy)
        return false;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    Visual* visual = DefaultVisual(dpy, screen);
    // RGB32 keeps a pixel as 0xffRRGGBB, so these masks take the canvas unchanged; with the
    // reversed masks below, red and blue have to change places first.
    const bool rgb =
        visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    const bool bgr =
        visual->red_mask == 0xff && visual->green_mask == 0xff00 && visual->blue_mask == 0xff0000;
    // Other depths or masks would need a real pixel conversion. Every exit from here on has to
    // close the connection opened above.
    if ((depth != 24 && depth != 32) || !(rgb || bgr) || desktopWindowOn(dpy)) {
        XCloseDisplay(dpy);
        return false;
    }
    const QSize size(DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
    QImage canvas = rootPicture(picture, size);
    if (bgr)
        canvas = std::move(canvas).rgbSwapped();

    // The XImage borrows the canvas's pixels instead of copying them, so the canvas must stay
    // alive and unchanged until XPutImage has sent them.
    XImage* image =
        XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(canvas.bits()),
                     unsigned(size.width()), unsigned(size.height()), 32, int(canvas.bytesPerLine()));
    if (!image) {
        XCloseDisplay(dpy);
        return false;
    }
    const Pixmap pixmap =
        XCreatePixmap(dpy, root, unsigned(size.width()), unsigned(size.height()), unsigned(depth));
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XPutImage(dpy, pixmap, gc, image, 0, 0, 0, 0, unsigned(size.width()), unsigned(size.height()));
    XFreeGC(dpy, gc);
    image->data = nullptr; // the canvas owns the pixels
    XDestroyImage(image);

    // A picture an earlier setter kept alive (both properties naming it, by
    // convention) is freed with the resources of its connection.
    const Atom rootPmap = XInternAtom(dpy, "_XROOTPMAP_ID", False);
    const Atom esetroot = XInternAtom(dpy, "ESETROOT_PMAP_ID", False);
    // Has to be read before the properties are overwritten below, or the earlier pixmap could no
    // longer be found.
    const Pixmap old = pixmapProperty(dpy, root, rootPmap);
    if (old != None && old == pixmapProperty(dpy, root, esetroot))
        XKillClient(dpy, old);
    // Both properties name the new pixmap, so that the next setter can recognise and free it in
    // the same way.
    for (Atom property : {rootPmap, esetroot})
        XChangeProperty(dpy, root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(dpy, root, pixmap);
    // A new background is not drawn by itself; clearing the window paints it.
    XClearWindow(dpy, root);
    // Must come before the connection is closed. Otherwise the server would free the pixmap with
    // it, and the two properties would name a pixmap that no longer exists.
    XSetCloseDownMode(dpy, RetainPermanent);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}

} // namespace

bool RootWindowWallpaper::desktopWindowShown()
{
    Display* dpy = qtDisplay();
    return dpy && desktopWindowOn(dpy);
}

void RootWindowWallpaper::show(const QString& picture, std::function<void(bool ok)> done)
{
    // In a Wayland session an X display may exist for X programs, but its root window is not what
    // the user sees.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        done(false);
        return;
    }
    QImageReader reader(picture);
    // The content decides the format, so a picture with the wrong file extension still loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    done(!image.isNull() && setRootPicture(image.convertToFormat(QImage::Format_RGB32)));
}
