#pragma once

#include <QString>

// Where an installation keeps its files, and whether the user may replace them.
namespace InstallLocation {

// The program's private library folder: <install>/../lib/kalotrix.
QString libraryDir(const QString& installDir);
// False for an installation the user may not write, such as a package in
// /usr: only the package manager updates that.
bool canUpdateItself(const QString& installDir);

} // namespace InstallLocation
