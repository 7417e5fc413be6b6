#pragma once

#include <QString>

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

} // namespace UpdateWorkFolder
