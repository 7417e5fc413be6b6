#pragma once

#include "update/UpdateManifest.h"

#include <functional>
#include <QString>

// Replaces an installation's files with a verified set, through a journal, so
// that a crash at any moment leaves either the complete old set or the
// complete new set, and the program file always exists:
// 1. the journal ("prepare") names every target with the SHA-256 of its new
//    and old content;
// 2. each new file is copied beside its target as "<target>.new", with the
//    target's mode, and fsynced;
// 3. the journal turns "forward"; each target is hard-linked to
//    "<target>.old" and the new file renamed over it; the folder is fsynced;
// 4. every file of the list is checked at its destination by its hash (else
//    the old set is put back);
// 5. the ".old" files and the journal are removed.
// A journal found later is rolled forward when every new file is intact,
// else back.
class UpdateInstaller
{
public:
    using Log = std::function<void(const QString&)>;
    static constexpr const char* JournalName = ".kalotrix-update.journal";

    // Files go into `installDir`; the manifest's system files into `libraryDir`.
    UpdateInstaller(QString installDir, QString libraryDir, Log log = {});

    // What the last resume() found and did.
    enum class Resumed
    {
        Nothing,    // no journal
        Finished,   // the new set is in place
        RolledBack, // the old set is back
        Failed      // the journal stays
    };

    // Finishes or undoes an interrupted install; true when none was left or
    // it ended in a complete set.
    bool resume();
    Resumed resumed() const { return m_resumed; }
    // Installs the manifest's files from `source`, each checked against its
    // hash first. False (and the old set kept) on any failure.
    bool install(const QString& source, const UpdateManifest& manifest);

    bool journalExists() const;
    // Runs after the new files took their places, before they are checked there (for tests).
    void setAfterRename(std::function<void()> hook) { m_afterRename = std::move(hook); }
    QString error() const { return m_error; }

private:
    struct Entry
    {
        QString target;
        QByteArray sha256New;
        QByteArray sha256Old; // "-": the target did not exist
    };
    enum class State
    {
        Prepare,
        Forward,
        Back
    };

    bool writeJournal(State state, const QList<Entry>& entries);
    bool readJournal(State& state, QList<Entry>& entries);
    bool rollForward(const QList<Entry>& entries);
    bool rollBack(const QList<Entry>& entries);
    bool finish(const QList<Entry>& entries);
    void syncFolders();
    bool fail(const QString& why);
    QString journalPath() const;
    bool isOwnTarget(const QString& target) const;

    QString m_installDir;
    QString m_libraryDir;
    Log m_log;
    QString m_error;
    std::function<void()> m_afterRename;
    Resumed m_resumed = Resumed::Nothing;
};
