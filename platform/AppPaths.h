#pragma once

#include <QString>

// Where the program's files live: the per-user data folder for logs, skins and
// sounds, and the install folder (the running binary's) for executables.
class AppPaths
{
public:
    // $KALOTRIX_HOME, else $XDG_DATA_HOME/kalotrix, else ~/.local/share/kalotrix.
    static QString dataDir();
    // Creates the data folder when missing; false when that fails.
    static bool ensureDataDir();
    static QString installDir();
    // Folder + "/" + name, with doubled separators made single.
    static QString join(const QString& folder, const QString& name);
};
