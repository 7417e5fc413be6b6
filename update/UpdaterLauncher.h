#pragma once

#include <functional>
#include <QString>

// Starts the updater detached, with the folder as its one argument: never
// through a shell, which would expand "$temp…" and split at blanks.
namespace UpdaterLauncher {

using Starter = std::function<bool(const QString& program, const QString& folder)>;

bool start(const QString& updater, const QString& folder);

} // namespace UpdaterLauncher
