/*
 * Opens a shared library, has it name its interface number and hands out its factory function only
 * when that number is the expected one.
 */
#include "platform/ModuleLoader.h"

#include <QLibrary>

namespace ModuleLoader {

QFunctionPointer resolve(const QString& path, const QString& what, const char* interfaceName, int expected,
                         const char* createName, QString* error)
{
    // Destroying a QLibrary does not unload what it loaded, so the returned pointer stays valid
    // after this local object is gone.
    QLibrary module(path);
    if (!module.load()) {
        *error = QStringLiteral("%1 konnte nicht geladen werden: %2").arg(what, module.errorString());
        return nullptr;
    }
    using Interface = int (*)();
    // A missing function resolves to null and is treated like a wrong number.
    const auto version = reinterpret_cast<Interface>(module.resolve(interfaceName));
    if (!version || version() != expected) {
        *error = QStringLiteral("%1 \"%2\" gehört zu einer anderen Version von Kalotrix.").arg(what, path);
        module.unload();
        return nullptr;
    }
    const QFunctionPointer create = module.resolve(createName);
    if (!create) {
        *error = QStringLiteral("%1 konnte nicht geladen werden: %2").arg(what, module.errorString());
        module.unload();
    }
    return create;
}

} // namespace ModuleLoader
