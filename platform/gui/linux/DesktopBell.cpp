#include "platform/gui/DesktopBell.h"

#include <canberra.h>
#include <dlfcn.h>

struct DesktopBell::Library
{
    void* handle = nullptr;
    ca_context* context = nullptr;
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;

    ~Library()
    {
        if (context)
            destroy(context);
        if (handle)
            dlclose(handle);
    }
};

DesktopBell::DesktopBell() = default;
DesktopBell::~DesktopBell() = default;

bool DesktopBell::ring()
{
    if (!m_loadTried) {
        m_loadTried = true;
        // Opened at run time: a system without libcanberra still runs, and the
        // sound server's client stays out of the program until it is needed.
        auto lib = std::make_unique<Library>();
        lib->handle = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!lib->handle)
            return false;
        lib->create = reinterpret_cast<decltype(lib->create)>(dlsym(lib->handle, "ca_context_create"));
        lib->destroy = reinterpret_cast<decltype(lib->destroy)>(dlsym(lib->handle, "ca_context_destroy"));
        lib->changeProps =
            reinterpret_cast<decltype(lib->changeProps)>(dlsym(lib->handle, "ca_context_change_props"));
        lib->play = reinterpret_cast<decltype(lib->play)>(dlsym(lib->handle, "ca_context_play"));
        if (!lib->create || !lib->destroy || !lib->changeProps || !lib->play ||
            lib->create(&lib->context) != CA_SUCCESS)
            return false;
        lib->changeProps(lib->context, CA_PROP_APPLICATION_NAME, "Kalotrix", nullptr);
        m_lib = std::move(lib);
    }
    if (!m_lib)
        return false;
    // Fails at once when the theme has no such sound or no server answers.
    return m_lib->play(m_lib->context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Kalotrix",
                       nullptr) == CA_SUCCESS;
}
