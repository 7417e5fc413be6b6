// A stand-in Wayland compositor for the tests that offers only a seat and
// ext-idle-notify-v1 (with --without-idle, only the seat). It prints
// "ready <socket>" once clients can connect, "notification <timeout>" for each
// idle notification asked for, "destroyed" when one is destroyed and "gone"
// when a client disconnects; lines on stdin send "idle" or "resume" to every
// notification.
#include "ext-idle-notify-v1-server-protocol.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <wayland-server.h>

namespace {

std::vector<wl_resource*> notifications;

void say(const char* format, unsigned value = 0)
{
    std::printf(format, value);
    std::printf("\n");
    std::fflush(stdout);
}

void destroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

void notificationGone(wl_resource* resource)
{
    std::erase(notifications, resource);
    say("destroyed");
}

const struct ext_idle_notification_v1_interface notificationImplementation = {destroyResource};

void getIdleNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout,
                         wl_resource*)
{
    wl_resource* r = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    wl_resource_set_implementation(r, &notificationImplementation, nullptr, notificationGone);
    notifications.push_back(r);
    say("notification %u", timeout);
    (void)notifier;
}

const struct ext_idle_notifier_v1_interface notifierImplementation = {destroyResource, getIdleNotification};

void clientGone(wl_listener* listener, void*)
{
    say("gone");
    wl_list_remove(&listener->link);
    delete listener;
}

void clientCreated(wl_listener*, void* data)
{
    auto* listener = new wl_listener{};
    listener->notify = clientGone;
    wl_client_add_destroy_listener(static_cast<wl_client*>(data), listener);
}

void bindNotifier(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource* r = wl_resource_create(client, &ext_idle_notifier_v1_interface, int(version), id);
    wl_resource_set_implementation(r, &notifierImplementation, nullptr, nullptr);
}

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource_create(client, &wl_seat_interface, int(version), id);
}

int readCommand(int, uint32_t, void* data)
{
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) {
        wl_display_terminate(static_cast<wl_display*>(data));
        return 0;
    }
    for (wl_resource* r : notifications) {
        if (std::strncmp(line, "idle", 4) == 0)
            ext_idle_notification_v1_send_idled(r);
        else if (std::strncmp(line, "resume", 6) == 0)
            ext_idle_notification_v1_send_resumed(r);
    }
    wl_display_flush_clients(static_cast<wl_display*>(data));
    say("sent");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withIdle = !(argc > 1 && std::strcmp(argv[1], "--without-idle") == 0);
    wl_display* display = wl_display_create();
    const char* socket = display ? wl_display_add_socket_auto(display) : nullptr;
    if (!socket)
        return 1;
    // Every client, also one that hangs up before its requests are read.
    wl_listener created{};
    created.notify = clientCreated;
    wl_display_add_client_created_listener(display, &created);
    wl_global_create(display, &wl_seat_interface, 1, nullptr, bindSeat);
    if (withIdle)
        wl_global_create(display, &ext_idle_notifier_v1_interface, 1, nullptr, bindNotifier);
    wl_event_loop_add_fd(wl_display_get_event_loop(display), 0, WL_EVENT_READABLE, readCommand, display);
    std::printf("ready %s\n", socket);
    std::fflush(stdout);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
