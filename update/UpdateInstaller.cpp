/*
 * Swaps a set of files into two folders so that an interruption can be finished or undone from
 * what is on disk. install() checks the whole set in memory and then moves through the journal's
 * states: prepare while the new copies are written, forward while they are renamed into place,
 * back while the old files return. resume() reads the journal after a crash and picks the
 * direction. Both share rollForward() and rollBack(), which judge a file by its present hash and
 * can therefore be repeated after a partial run. The journal is removed last, because its presence
 * marks the work as unfinished.
 */
#include "update/UpdateInstaller.h"

#include "timelog/AtomicFile.h"
#include "update/FileHash.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The journal's first line must equal this exactly; with any other, readJournal() refuses it and
// resume() leaves the file in place.
const QByteArray kHeader = "kalotrix-update-journal 1";

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

// Empty for a missing file, a symbolic link or anything else that is not a regular file, so that
// none of these matches a recorded hash. lstat keeps a link from being judged by the file it
// points to.
QByteArray hashOf(const QString& path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return FileHash::sha256OfFile(path);
}

// A dangling symbolic link counts as existing, because lstat looks at the name itself.
bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(enc(path).constData(), &st) == 0;
}

// Renames, links and unlinks survive a power loss only once their folder is synced; syncing the
// file alone does not cover its name. A failure here is not reported.
void syncFolder(const QString& folder)
{
    const int fd = ::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isProgram(const QByteArray& bytes)
{
    return bytes.startsWith("\x7f"
                            "ELF") ||
           bytes.startsWith("#!");
}

// Writes `bytes` to a new file with `mode`, fsynced.
bool writeNewFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    ::unlink(enc(path).constData());
    // With the old name unlinked, O_EXCL makes sure that a fresh file is created and nothing
    // existing is written through. It stays private at 0600 until its content is complete.
    const int fd = ::open(enc(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is continued with the rest; zero or an error other than EINTR ends the
        // loop.
        ok = n > 0;
        p += n;
        left -= n;
    }
    // fchmod, not the open mode: the umask must not take the program's x bits.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even after an earlier failure, and
    // its own error counts as well.
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(enc(path).constData());
    return ok;
}

} // namespace

// Both folders are cleaned here because isOwnTarget() compares them as text.
UpdateInstaller::UpdateInstaller(QString installDir, QString libraryDir, Log log)
    : m_installDir(QDir::cleanPath(installDir)), m_libraryDir(QDir::cleanPath(libraryDir)),
      m_log(std::move(log))
{
}

QString UpdateInstaller::journalPath() const
{
    return m_installDir + u'/' + QLatin1String(JournalName);
}

bool UpdateInstaller::journalExists() const
{
    return exists(journalPath());
}

// Returns false in every case, so a caller can report and leave in one statement. A later call
// overwrites the error text.
bool UpdateInstaller::fail(const QString& why)
{
    m_error = why;
    if (m_log)
        m_log(why);
    return false;
}

// The parent folder must equal one of the two folders after cleaning; a subfolder does not pass.
// With "/opt/k" as folder, "/opt/k/../etc/x" has the parent "/opt/etc" and is refused.
bool UpdateInstaller::isOwnTarget(const QString& target) const
{
    const QFileInfo info(target);
    const QString dir = QDir::cleanPath(info.path());
    return (dir == m_installDir || dir == m_libraryDir) && UpdateManifest::isInstallableName(info.fileName());
}

void UpdateInstaller::syncFolders()
{
    syncFolder(m_installDir);
    // The library folder may not exist: install() creates it only for a system file.
    if (QFileInfo(m_libraryDir).isDir())
        syncFolder(m_libraryDir);
}

bool UpdateInstaller::writeJournal(State state, const QList<Entry>& entries)
{
    QByteArray text = kHeader + '\n';
    text += state == State::Prepare   ? "state prepare\n"
            : state == State::Forward ? "state forward\n"
                                      : "state back\n";
    for (const Entry& e : entries)
        text += "entry " + e.sha256New + ' ' + e.sha256Old + ' ' + enc(e.target) + '\n';
    return AtomicFile::write(journalPath(), text);
}

bool UpdateInstaller::readJournal(State& state, QList<Entry>& entries)
{
    QFile f(journalPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> lines = f.read(1024 * 1024).split('\n');
    if (lines.size() < 2 || lines[0] != kHeader)
        return false;
    if (lines[1] == "state prepare")
        state = State::Prepare;
    else if (lines[1] == "state forward")
        state = State::Forward;
    else if (lines[1] == "state back")
        state = State::Back;
    else
        return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 4 || parts[0] != "entry")
            return false;
        // The path is cut out by offset because it may contain spaces itself. In "entry aa bb /my
        // app/x" it starts at 6 + 2 + 1 + 2 + 1 = 12, although the split gives five parts.
        Entry e{QFile::decodeName(line.mid(6 + parts[1].size() + 1 + parts[2].size() + 1)), parts[1],
                parts[2]};
        // Only our own files, whatever the journal says.
        if (!isOwnTarget(e.target))
            return false;
        entries.append(e);
    }
    return true;
}

bool UpdateInstaller::resume()
{
    m_resumed = Resumed::Nothing;
    // A journal whose first write never completed.
    ::unlink(enc(journalPath() + QStringLiteral(".tmp")).constData());
    if (!journalExists())
        return true;
    // Set ahead of the work, so that every early return below reports a failure.
    m_resumed = Resumed::Failed;
    State state;
    QList<Entry> entries;
    if (!readJournal(state, entries))
        return fail(QStringLiteral("Das Journal \"%1\" ist unlesbar; es bleibt liegen.").arg(journalPath()));
    if (m_log)
        m_log(QStringLiteral("Ein unterbrochenes Update wird %1.")
                  .arg(state == State::Forward ? QStringLiteral("abgeschlossen")
                                               : QStringLiteral("zurückgenommen")));
    // Only "forward" promises that all new files were written and synced. "prepare" and "back"
    // both lead to the roll back.
    if (state == State::Forward) {
        if (rollForward(entries) && finish(entries)) {
            m_resumed = Resumed::Finished;
            return true;
        }
        // The direction is recorded before any file moves back, so a crash during the roll back
        // does not turn the next start forward again.
        if (!writeJournal(State::Back, entries))
            return fail(QStringLiteral("Das Journal konnte nicht geschrieben werden."));
    }
    if (!rollBack(entries))
        return false;
    m_resumed = Resumed::RolledBack;
    return true;
}

bool UpdateInstaller::install(const QString& source, const UpdateManifest& manifest)
{
    m_error.clear();
    QList<Entry> entries;
    QList<QByteArray> contents;
    QList<mode_t> modes;
    // This loop writes no journal and touches no target, so a missing or altered source file ends
    // the install with the old set as it was.
    for (const UpdateManifest::Entry& m : manifest.entries) {
        // Read once: what is checked is what is written.
        QFile f(QDir(source).filePath(m.name));
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Die Datei \"%1\" fehlt.").arg(f.fileName()));
        const QByteArray bytes = f.readAll();
        if (FileHash::sha256(bytes) != m.sha256)
            return fail(QStringLiteral("Die Datei \"%1\" wurde verändert.").arg(f.fileName()));
        // Checked here too: a list from an older program's work folder was never checked for it.
        if (m.system && UpdateManifest::isProgramName(m.name))
            return fail(QStringLiteral("Das Programm \"%1\" kann keine Systemdatei sein.").arg(m.name));
        const QString folder = m.system ? m_libraryDir : m_installDir;
        if (m.system && !QDir().mkpath(folder))
            return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(folder));
        const QString target = folder + u'/' + m.name;
        struct stat st = {};
        // A new file gets its mode from its content, 0755 for a program and 0644 otherwise. An
        // existing target's mode replaces that, and a mode in the list overrides both.
        mode_t mode = isProgram(bytes) ? 0755 : 0644;
        QByteArray old = "-";
        if (::lstat(enc(target).constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                return fail(QStringLiteral("\"%1\" ist keine gewöhnliche Datei.").arg(target));
            mode = st.st_mode & 0777;
            old = FileHash::sha256OfFile(target);
            if (old.isEmpty())
                return fail(QStringLiteral("Die Datei \"%1\" ist unlesbar.").arg(target));
        }
        // The signed list's mode, where it has one.
        if (m.mode != 0)
            mode = mode_t(m.mode);
        // Content and mode must both match. A file with the right hash but 0644 where 0755 is
        // wanted is still replaced.
        if (old == m.sha256 && (st.st_mode & 0777) == mode)
            continue; // already there
        entries.append({target, m.sha256, old});
        contents.append(bytes);
        modes.append(mode);
    }
    if (entries.isEmpty())
        return true;

    // The journal comes before the first ".new" file, so that copies left by a crash are known and
    // can be removed.
    if (!writeJournal(State::Prepare, entries))
        return fail(QStringLiteral("Das Journal konnte nicht geschrieben werden."));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!writeNewFile(entries[i].target + QStringLiteral(".new"), contents[i], modes[i])) {
            rollBack(entries);
            return fail(QStringLiteral("Die Datei \"%1.new\" konnte nicht geschrieben werden.")
                            .arg(entries[i].target));
        }
    }
    // The names of the new files must be on disk before the journal says "forward", which relies
    // on them.
    syncFolders();
    if (!writeJournal(State::Forward, entries)) {
        rollBack(entries);
        return fail(QStringLiteral("Das Journal konnte nicht geschrieben werden."));
    }
    QString why;
    const bool forward = rollForward(entries);
    if (forward && m_afterRename)
        m_afterRename();
    // Every file of the list must now be at its destination, or the old set comes back.
    if (!forward || !manifest.verifyInstalled(m_installDir, m_libraryDir, &why)) {
        // Copied before the roll back, which may put its own message into m_error; the caller gets
        // the first cause.
        if (!forward)
            why = m_error;
        if (writeJournal(State::Back, entries))
            rollBack(entries);
        return fail(why);
    }
    return finish(entries);
}

bool UpdateInstaller::rollForward(const QList<Entry>& entries)
{
    // Every new file must be there before the first is renamed.
    for (const Entry& e : entries) {
        // Either place will do: after a crash between two renames, some new files already stand at
        // their target and others still wait as ".new".
        if (hashOf(e.target) != e.sha256New && hashOf(e.target + QStringLiteral(".new")) != e.sha256New)
            return fail(QStringLiteral("Die neue Datei für \"%1\" fehlt.").arg(e.target));
    }
    for (const Entry& e : entries) {
        const QByteArray target = enc(e.target);
        const QByteArray fresh = enc(e.target + QStringLiteral(".new"));
        const QByteArray old = enc(e.target + QStringLiteral(".old"));
        if (!exists(e.target + QStringLiteral(".new")))
            continue; // renamed before
        // An existing ".old" is kept. After a crash between link and rename it already holds the
        // old content, and a second link would fail on the taken name.
        if (exists(e.target) && !exists(e.target + QStringLiteral(".old")) &&
            ::link(target.constData(), old.constData()) != 0)
            return fail(QStringLiteral("\"%1\" konnte nicht gesichert werden.").arg(e.target));
        // The rename replaces the target in one step, so its name is never absent.
        if (::rename(fresh.constData(), target.constData()) != 0)
            return fail(QStringLiteral("\"%1\" konnte nicht ersetzt werden.").arg(e.target));
    }
    syncFolders();
    return true;
}

bool UpdateInstaller::rollBack(const QList<Entry>& entries)
{
    bool ok = true;
    for (const Entry& e : entries) {
        const QString fresh = e.target + QStringLiteral(".new");
        const QString old = e.target + QStringLiteral(".old");
        if (e.sha256Old == "-") {
            // A target that did not exist before is removed only if it holds our new content.
            if (hashOf(e.target) == e.sha256New)
                ::unlink(enc(e.target).constData());
        } else if (hashOf(e.target) != e.sha256Old) {
            // The backup must have the recorded hash before it replaces the target. Otherwise this
            // entry's files stay for another attempt, while the loop goes on to restore the
            // others.
            if (hashOf(old) != e.sha256Old ||
                ::rename(enc(old).constData(), enc(e.target).constData()) != 0) {
                ok = false;
                fail(QStringLiteral("\"%1\" konnte nicht wiederhergestellt werden.").arg(e.target));
                continue;
            }
        }
        ::unlink(enc(fresh).constData());
        ::unlink(enc(old).constData());
    }
    syncFolders();
    if (!ok)
        return false; // the journal stays for the next attempt
    ::unlink(enc(journalPath()).constData());
    syncFolder(m_installDir);
    return true;
}

bool UpdateInstaller::finish(const QList<Entry>& entries)
{
    // If a crash stops this halfway, the journal still says "forward": resume() finds the new
    // hashes at the targets, has nothing to rename and repeats the removal.
    for (const Entry& e : entries)
        ::unlink(enc(e.target + QStringLiteral(".old")).constData());
    syncFolders();
    ::unlink(enc(journalPath()).constData());
    syncFolder(m_installDir);
    return true;
}
