/*
 * Exports under unmangled C names the interface number and a factory whose caller owns the
 * backend.
 */
#include "updatemodule/LinkedUpdateBackend.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int kalotrix_update_backend_interface()
{
    return updateBackendInterface;
}

extern "C" Q_DECL_EXPORT UpdateBackend* kalotrix_create_update_backend()
{
    return new LinkedUpdateBackend;
}
