#pragma once

#include <QString>
#include <QStringList>

// The folder an update is prepared in: "$temp" and a number from 1 to 999999
// in the data folder, drawn from the system's secure random source and created
// exclusively with mode 0700, so that nobody else can have prepared it.
namespace UpdateWorkFolder {

// The new folder's path, or empty when none could be created.
QString create(const QString& dataDir);
// Whether `path` names such a folder ("$temp" and digits).
bool isWorkFolder(const QString& path);
// Removes a work folder and what it holds; refuses any other folder.
bool remove(const QString& path);

// The updater marks the folder it works in with its process id, so that a
// start of the program in the meantime leaves it alone.
bool markInUse(const QString& path, qint64 pid);
// Whether a live process marked the folder.
bool inUse(const QString& path);
// The work folders in `dataDir` that no live updater uses, the newest first:
// what a failed or cut-off update left.
QStringList leftovers(const QString& dataDir);
// Removes them; the number removed.
int removeLeftovers(const QString& dataDir);

} // namespace UpdateWorkFolder
