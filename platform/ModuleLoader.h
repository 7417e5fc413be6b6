#pragma once

#include <QString>
#include <QStringList>

// Loads one of the program's modules (update, sound, SVG) and checks that it
// was built for this program's interface before anything of it is called: a
// module left from another release would be called through the wrong table.
namespace ModuleLoader {

// The file names of the modules, in the private library folder. A release
// brings every one of them.
inline QString updateModule()
{
    return QStringLiteral("kalotrix-update.so");
}
inline QString soundModule()
{
    return QStringLiteral("kalotrix-sound.so");
}
inline QString svgModule()
{
    return QStringLiteral("kalotrix-svg.so");
}
inline QStringList moduleNames()
{
    return {updateModule(), soundModule(), svgModule()};
}

// The module's function `createName`, or null with `error` (German, naming
// `what`, e.g. "Das Sound-Modul") set: when the module cannot be loaded, or
// its function `interfaceName` is missing or reports another version than
// `expected`. A loaded module stays loaded: its code runs what it made.
QFunctionPointer resolve(const QString& path, const QString& what, const char* interfaceName, int expected,
                         const char* createName, QString* error);

} // namespace ModuleLoader
