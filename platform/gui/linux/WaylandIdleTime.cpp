/*
 * Opens a separate Wayland connection and lets Qt's event loop drive it. start() loads the
 * library, requests the globals and a sync, and hooks the socket to dispatch(). The callbacks run
 * inside dispatch(): they bind the notifier and a seat, then globalsDone() requests the idle
 * notification and emits answered(). From there the idled and resumed events only switch the clock
 * that idleMilliseconds() reads. A missing protocol or a broken connection ends in lost(), which
 * closes everything and emits failed().
 */
#include "platform/gui/linux/WaylandIdleTime.h"

#include <cstring>
#include <QSocketNotifier>
#include <type_traits>
#include <wayland-client-core.h>

namespace {

// The requests' opcodes, in the order of the protocols' XML.
constexpr uint32_t DisplaySync = 0;
constexpr uint32_t DisplayGetRegistry = 1;
constexpr uint32_t RegistryBind = 0;
constexpr uint32_t NotifierDestroy = 0;
constexpr uint32_t NotifierGetIdleNotification = 1;
constexpr uint32_t NotificationDestroy = 0;

} // namespace

// libwayland-client's functions, resolved at start, and the protocol's
// interface tables, which need its wl_seat_interface and so are filled then.
struct WaylandIdleTime::Wayland
{
    wl_display* (*connect)(const char*) = nullptr;
    void (*disconnect)(wl_display*) = nullptr;
    int (*getFd)(wl_display*) = nullptr;
    int (*flush)(wl_display*) = nullptr;
    int (*prepareRead)(wl_display*) = nullptr;
    int (*readEvents)(wl_display*) = nullptr;
    void (*cancelRead)(wl_display*) = nullptr;
    int (*dispatchPending)(wl_display*) = nullptr;
    int (*getError)(wl_display*) = nullptr;
    wl_proxy* (*marshalFlags)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, ...) = nullptr;
    int (*addListener)(wl_proxy*, void (**)(void), void*) = nullptr;
    void (*destroy)(wl_proxy*) = nullptr;
    uint32_t (*getVersion)(wl_proxy*) = nullptr;
    const wl_interface* registryInterface = nullptr;
    const wl_interface* callbackInterface = nullptr;
    const wl_interface* seatInterface = nullptr;

    const wl_interface* types[3] = {};
    wl_message notifierRequests[2] = {};
    wl_message notificationRequests[1] = {};
    wl_message notificationEvents[2] = {};
    wl_interface notifierInterface = {};
    wl_interface notificationInterface = {};

    wl_display* display = nullptr;
    wl_proxy* registry = nullptr;
    wl_proxy* sync = nullptr;
    wl_proxy* seat = nullptr;
    wl_proxy* notifier = nullptr;
    wl_proxy* notification = nullptr;

    void describe()
    {
        // The signature "nuo" takes one entry per argument: the new notification's interface, null
        // for the plain number, and the seat's interface. Messages with an empty signature have no
        // arguments, so they can share the array. The tables point into this struct, so it must
        // stay at its address once filled.
        types[0] = &notificationInterface;
        types[1] = nullptr;
        types[2] = seatInterface;
        notifierRequests[0] = {"destroy", "", types};
        notifierRequests[1] = {"get_idle_notification", "nuo", types};
        notificationRequests[0] = {"destroy", "", types};
        notificationEvents[0] = {"idled", "", types};
        notificationEvents[1] = {"resumed", "", types};
        notifierInterface = {"ext_idle_notifier_v1", 1, 2, notifierRequests, 0, nullptr};
        notificationInterface = {"ext_idle_notification_v1", 1, 1,
                                 notificationRequests,       2, notificationEvents};
    }
};

// The listeners libwayland calls, with the source as their data.
struct WaylandCallbacks
{
    static void global(void* data, wl_proxy* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<WaylandIdleTime*>(data);
        WaylandIdleTime::Wayland& wl = *self->m_wl;
        const wl_interface* wanted = nullptr;
        // Globals arrive one call at a time. The null checks keep the first match of each kind; a
        // second bind would overwrite the only pointer to the first proxy.
        if (!wl.notifier && std::strcmp(interface, wl.notifierInterface.name) == 0)
            wanted = &wl.notifierInterface;
        else if (!wl.seat && std::strcmp(interface, wl.seatInterface->name) == 0)
            wanted = wl.seatInterface; // the first seat: the user's own
        if (!wanted)
            return;
        // A bind request carries the interface name and version itself, because the registry
        // cannot tell the new object's type. The last nullptr holds the place of the new id, which
        // libwayland fills in. Version 1 matches the tables from describe().
        wl_proxy* bound =
            wl.marshalFlags(registry, RegistryBind, wanted, 1, 0, name, wanted->name, uint32_t(1), nullptr);
        (wanted == wl.seatInterface ? wl.seat : wl.notifier) = bound;
    }
    static void globalRemove(void*, wl_proxy*, uint32_t) {}
    static void done(void* data, wl_proxy*, uint32_t) { static_cast<WaylandIdleTime*>(data)->globalsDone(); }
    static void idled(void* data, wl_proxy*) { static_cast<WaylandIdleTime*>(data)->m_clock.idled(); }
    static void resumed(void* data, wl_proxy*) { static_cast<WaylandIdleTime*>(data)->m_clock.resumed(); }

    // libwayland picks the entry by the event's opcode, so the order must be the protocol's:
    // global is 0, global_remove is 1. The empty globalRemove still needs its slot.
    static inline void (*registryListener[])(void) = {reinterpret_cast<void (*)(void)>(&global),
                                                      reinterpret_cast<void (*)(void)>(&globalRemove)};
    static inline void (*syncListener[])(void) = {reinterpret_cast<void (*)(void)>(&done)};
    static inline void (*notificationListener[])(void) = {reinterpret_cast<void (*)(void)>(&idled),
                                                          reinterpret_cast<void (*)(void)>(&resumed)};
};

WaylandIdleTime::WaylandIdleTime(std::function<qint64()> monotonic, QObject* parent)
    : IdleTimeSource(parent), m_clock(std::move(monotonic))
{
    // The idled event carries no duration, so the clock must be given the same 60000 ms that
    // globalsDone() requests.
    m_clock.setWatch(WatchMilliseconds);
}

WaylandIdleTime::~WaylandIdleTime()
{
    close();
}

bool WaylandIdleTime::start()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
        return false;
    m_library.setFileNameAndVersion(QStringLiteral("wayland-client"), 0);
    if (!m_library.load())
        return false;
    m_wl = std::make_unique<Wayland>();
    Wayland& wl = *m_wl;
    // Takes the cast's type from the field that receives the symbol, so one helper serves
    // functions and interface tables. The chain below stops at the first missing name, and the
    // display then stays null.
    const auto resolve = [this](auto& f, const char* symbol) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(m_library.resolve(symbol));
        return f != nullptr;
    };
    const bool resolved =
        resolve(wl.connect, "wl_display_connect") && resolve(wl.disconnect, "wl_display_disconnect") &&
        resolve(wl.getFd, "wl_display_get_fd") && resolve(wl.flush, "wl_display_flush") &&
        resolve(wl.prepareRead, "wl_display_prepare_read") &&
        resolve(wl.readEvents, "wl_display_read_events") &&
        resolve(wl.cancelRead, "wl_display_cancel_read") &&
        resolve(wl.dispatchPending, "wl_display_dispatch_pending") &&
        resolve(wl.getError, "wl_display_get_error") && resolve(wl.marshalFlags, "wl_proxy_marshal_flags") &&
        resolve(wl.addListener, "wl_proxy_add_listener") && resolve(wl.destroy, "wl_proxy_destroy") &&
        resolve(wl.getVersion, "wl_proxy_get_version") &&
        resolve(wl.registryInterface, "wl_registry_interface") &&
        resolve(wl.callbackInterface, "wl_callback_interface") &&
        resolve(wl.seatInterface, "wl_seat_interface");
    if (resolved)
        wl.display = wl.connect(nullptr);
    if (!wl.display) {
        close();
        return false;
    }
    wl.describe();
    auto* display = reinterpret_cast<wl_proxy*>(wl.display);
    const uint32_t version = wl.getVersion(display);
    wl.registry = wl.marshalFlags(display, DisplayGetRegistry, wl.registryInterface, version, 0, nullptr);
    wl.addListener(wl.registry, WaylandCallbacks::registryListener, this);
    // The globals are all told before the answer to this sync: no round trip that waits.
    wl.sync = wl.marshalFlags(display, DisplaySync, wl.callbackInterface, version, 0, nullptr);
    wl.addListener(wl.sync, WaylandCallbacks::syncListener, this);
    // Requests sit in a buffer until flushed; without this the compositor would have nothing to
    // answer and no event would wake dispatch().
    wl.flush(wl.display);
    m_notifier = new QSocketNotifier(wl.getFd(wl.display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandIdleTime::dispatch);
    return true;
}

void WaylandIdleTime::dispatch()
{
    Wayland& wl = *m_wl;
    // prepareRead refuses while events are still queued, so those are dispatched first. Once it
    // succeeds it must be paired with a read, which readEvents does below.
    while (wl.prepareRead(wl.display) != 0)
        wl.dispatchPending(wl.display);
    wl.flush(wl.display);
    // The socket is readable: this read does not wait.
    if (wl.readEvents(wl.display) < 0 || wl.dispatchPending(wl.display) < 0 || wl.getError(wl.display)) {
        lost();
        return;
    }
    // Callbacks such as global() only queue their requests; this sends them before control returns
    // to the event loop.
    wl.flush(wl.display);
}

void WaylandIdleTime::globalsDone()
{
    Wayland& wl = *m_wl;
    wl.destroy(wl.sync);
    wl.sync = nullptr;
    // This runs inside dispatchPending, and dispatch() still uses the connection afterwards. So
    // lost() is queued: closing here would free the display and m_wl under both.
    if (!wl.notifier || !wl.seat) {
        // A compositor without the protocol (GNOME, sway before 1.9).
        QMetaObject::invokeMethod(this, &WaylandIdleTime::lost, Qt::QueuedConnection);
        return;
    }
    // The arguments follow "nuo": nullptr for the new id, 60000 ms, then the seat.
    wl.notification = wl.marshalFlags(wl.notifier, NotifierGetIdleNotification, &wl.notificationInterface, 1,
                                      0, nullptr, uint32_t(WatchMilliseconds), wl.seat);
    wl.addListener(wl.notification, WaylandCallbacks::notificationListener, this);
    wl.flush(wl.display);
    // The user counts as present until the compositor says otherwise.
    m_clock.resumed();
    m_answered = true;
    emit answered();
}

void WaylandIdleTime::lost()
{
    // Closed first, so that a slot on failed() already reads -1 from idleMilliseconds().
    close();
    emit failed();
}

void WaylandIdleTime::close()
{
    // Each step tests its state, since this also runs after a half-finished start() and again from
    // the destructor after lost(). The socket notifier goes first because disconnecting closes its
    // descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_wl && m_wl->display) {
        Wayland& wl = *m_wl;
        // The destroy flag sends the request and frees the proxy in one call.
        if (wl.notification)
            wl.marshalFlags(wl.notification, NotificationDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        if (wl.notifier)
            wl.marshalFlags(wl.notifier, NotifierDestroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
        // These are freed on the client's side only; wl_seat has no release request at version 1.
        for (wl_proxy* p : {wl.seat, wl.sync, wl.registry}) {
            if (p)
                wl.destroy(p);
        }
        wl.flush(wl.display);
        wl.disconnect(wl.display);
    }
    // The struct's function pointers lead into the library, so it goes before the unload.
    m_wl.reset();
    if (m_library.isLoaded())
        m_library.unload();
}
