// A module as another release of the program would build it: every
// interface function reports a version this program does not know.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int kalotrix_update_backend_interface()
{
    return 99;
}
extern "C" Q_DECL_EXPORT int kalotrix_sound_output_interface()
{
    return 99;
}
extern "C" Q_DECL_EXPORT int kalotrix_svg_device_interface()
{
    return 99;
}
extern "C" Q_DECL_EXPORT void* kalotrix_create_update_backend()
{
    qFatal("a module of another interface was called");
}
extern "C" Q_DECL_EXPORT void* kalotrix_create_sound_output()
{
    qFatal("a module of another interface was called");
}
extern "C" Q_DECL_EXPORT void* kalotrix_create_svg_device()
{
    qFatal("a module of another interface was called");
}
