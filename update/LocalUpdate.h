#pragma once

#include "update/ProgramVersion.h"
#include "update/UpdaterLauncher.h"

#include <QString>

class MessageService;
class SettingsStore;
class UpdateBackend;

// The update from a folder in the local network (UpdatePath): at start, a
// newer program there is offered once per version and installed through the
// updater. The folder's SHA256SUMS must carry a valid signature and list the
// release's whole set with its file list (UpdateManifest, which says where
// each file goes); the files are copied into a fresh work folder and checked
// there, since a share may be mounted noexec and may change under us. A
// folder whose update failed its checks is not copied again until its files
// change (LocalUpdateRefused).
class LocalUpdate
{
public:
    struct Services
    {
        SettingsStore& settings;
        MessageService& messages;
        QString dataDir;
        QString installDir;
        UpdaterLauncher::Starter start; // empty: UpdaterLauncher::start
        UpdateBackend& backend;         // checks the signature
    };
    enum class Outcome
    {
        Continue,
        EndProgram
    };

    explicit LocalUpdate(Services services);

    // The program file in the update folder; empty without UpdatePath.
    QString programPath() const;
    // Whether the update folder exists: the menu shows "Automatisches Update (lokal)".
    bool folderExists() const;

    // Compares the folder's program with the running one (when it carries the
    // ProductName "Kalotrix") and offers it.
    Outcome CheckVersion();

private:
    Outcome RunUpdate(const QString& workFolder);
    // Copies and verifies the folder's files, the program from `program`
    // (already read); the work folder, or empty.
    QString copyVerified(const ProgramVersion& expected, const QByteArray& program);
    // The names, times and sizes of the folder's files.
    QString folderState() const;
    QString path(const QString& name) const;

    Services m_s;
    ProgramVersion m_running = ProgramVersion::current();
    QString m_updateVersionText;
};
