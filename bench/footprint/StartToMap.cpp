// Starts a program and prints "<pid> <ms>" as soon as the X server maps a
// top-level window of it (_NET_WM_PID), from the MapNotify event itself
// rather than by polling; the program keeps running.
// Usage: bench_start_to_map <program> [arguments...]
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

long windowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Xlib hands format-32 data over as an array of long, whatever the size of long, hence the
    // cast. A window without the property leaves -1, which matches no child.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // Selected and synced before the fork, so that the server already reports map events when the
    // child opens its first window.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        // execv keeps the process id, so the id from fork is the one to look for on the program's
        // window. It takes a path and does not search PATH.
        execv(argv[1], argv + 1);
        _exit(127);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        // Empties Xlib's own queue before poll: an event already read into it no longer makes the
        // connection readable.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && windowPid(display, event.xmap.window, pidAtom) == child) {
                const auto ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
                std::printf("%d %.0f\n", int(child), ms.count());
                return 0;
            }
        }
        // This also catches a failed execv, which ends the child with 127. The 100 ms limit on
        // poll brings the loop back here when no X event arrives.
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before it showed a window\n", argv[1]);
            return 1;
        }
        poll(&connection, 1, 100);
    }
}
