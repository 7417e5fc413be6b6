#pragma once

#include <QString>

// Where an installation keeps its files, and whether the user may replace them.
namespace InstallLocation {

// The program's private library folder: <install>/../lib/kalotrix, or where
// the build put the modules relative to the programs. The updater installs
// system files there, and the modules are loaded from there.
QString libraryDir(const QString& installDir);
// A module of the running program, in its private library folder (in the
// build tree as installed).
QString modulePath(const QString& fileName);
// False for an installation the user may not write, such as a package in
// /usr: only the package manager updates that.
bool canUpdateItself(const QString& installDir);

} // namespace InstallLocation
