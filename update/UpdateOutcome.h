#pragma once

#include <optional>
#include <QString>

// How the updater's last run ended, left in the data folder for the program's
// next start: the updater runs after the program has ended, so nobody would
// see its failure otherwise. The start shows a failure once and forgets it.
struct UpdateOutcome
{
    static constexpr const char* FileName = "kalotrix-update.outcome";

    QString version; // the release's version, empty when unknown
    bool ok = false;
    QString reason; // German, for the user; empty when ok
    // The program's start finished a cut-off install and handed over to the
    // new program, whose start tells it.
    bool finishedAtStart = false;

    // Through AtomicFile.
    bool save(const QString& dataDir) const;
    // Reads and removes the file; nothing when there is none or it is unreadable.
    static std::optional<UpdateOutcome> take(const QString& dataDir);
    // The notice for the user; empty for a success of the updater.
    QString notice() const;
};
