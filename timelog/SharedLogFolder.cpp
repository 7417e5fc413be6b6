/*
 * Names, lists and checks the files of a folder in which several computers keep their yearly logs,
 * one file per computer and year. fileName builds such a name and classify takes it apart again,
 * so the two must change together. The listing functions run directory entries through classify
 * and tag each file with its computer. Folder, computer name and data folder are set when the
 * object is made, while the disk is looked at afresh on each call. LogWriter asks reach before it
 * writes and finds the day's earliest Beginn through sources.
 */
#include "timelog/SharedLogFolder.h"

#include "core/SettingsStore.h"
#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"
#include "timelog/DayRecord.h"
#include "timelog/LogFileBytes.h"

#include <algorithm>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Letters of any alphabet (umlauts and ß kept: the file names are UTF-8),
// digits and "-".
bool isNameChar(QChar c)
{
    // computerNameOf and classify share this test: a name the first one makes is read back whole
    // by the second, which stops at the first character that fails here.
    return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

SharedLogFolder::SharedLogFolder(QString folder, QString computer, QString dataDir)
    : m_folder(std::move(folder)), m_computer(std::move(computer)), m_dataDir(std::move(dataDir))
{
}

SharedLogFolder SharedLogFolder::fromSettings(const SettingsStore& settings, const QString& dataDir)
{
    const QString folder = settings.readText(SettingsKeys::LogFolder).trimmed();
    if (folder.isEmpty())
        return {};
    // cleanPath drops a trailing slash. placesFor and yearOf compare the folder as text with a
    // file's absolutePath, which has none, so "/mnt/log/" would match no file.
    return SharedLogFolder(QDir::cleanPath(folder), computerName(settings), dataDir);
}

QString SharedLogFolder::computerNameOf(const QString& hostName)
{
    QString name;
    // Nothing is dropped: "a/b" and "ab" must not become one name (and one file).
    for (const QChar c : hostName) {
        // A run of other characters becomes one "-", except at the start, where it goes. "my_pc
        // (2)" gives "my-pc-2-", and the loop below takes off the last "-". Converting the result
        // again changes nothing, so a saved name stays the same.
        if (isNameChar(c))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(u'-'))
            name += u'-';
    }
    while (name.endsWith(u'-'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("pc") : name;
}

QString SharedLogFolder::computerName(const SettingsStore& settings)
{
    const QString stored = settings.readText(SettingsKeys::ComputerName).trimmed();
    // A typed name is converted like a host name, so a "/" or "." in it cannot reach the path or
    // the year's suffix.
    return computerNameOf(stored.isEmpty() ? QSysInfo::machineHostName() : stored);
}

QString SharedLogFolder::fileName(const QString& computer, int year)
{
    // The year is padded to four digits because classify and yearOf expect exactly that ending:
    // "kalotrix-laptop.2026".
    return QStringLiteral("kalotrix-%1.%2").arg(computer).arg(year, 4, 10, QLatin1Char('0'));
}

QString SharedLogFolder::ownFile(int year) const
{
    return AppPaths::join(m_folder, fileName(m_computer, year));
}

QString SharedLogFolder::lockFile(int year) const
{
    // In the data folder, so that no sync carries the lock to other computers.
    return AppPaths::join(m_dataDir, fileName(m_computer, year) + QStringLiteral(".lock"));
}

QString SharedLogFolder::backupFile(int year) const
{
    return AppPaths::join(m_dataDir, fileName(m_computer, year) + QStringLiteral(".bak"));
}

// Lies beside the log itself, since a rename can replace a file only within one file system.
QString SharedLogFolder::tempFile(int year) const
{
    // Hidden, and ".~" and ".tmp" are on the ignore lists of the common sync clients.
    return AppPaths::join(m_folder,
                          QStringLiteral(".~") + fileName(m_computer, year) + QStringLiteral(".tmp"));
}

// For this computer's own file these are the same paths as lockFile, tempFile and backupFile give,
// so a writer that comes through here and LogWriter hold the same lock. A file outside the folder
// gets no places.
std::optional<IniFile::Places> SharedLogFolder::placesFor(const QString& path) const
{
    const QFileInfo info(path);
    if (!isOn() || info.absolutePath() != QFileInfo(m_folder).absoluteFilePath())
        return std::nullopt;
    const QString name = info.fileName();
    return IniFile::Places{AppPaths::join(m_dataDir, name + QStringLiteral(".lock")),
                           {AppPaths::join(m_folder, QStringLiteral(".~") + name + QStringLiteral(".tmp")),
                            AppPaths::join(m_dataDir, name + QStringLiteral(".bak")), true}};
}

bool SharedLogFolder::classify(const QString& fileName, int year, Source* out)
{
    static const QString prefix = QStringLiteral("kalotrix-");
    const QString suffix = QStringLiteral(".%1").arg(year, 4, 10, QLatin1Char('0'));
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    // The length cannot go negative: the prefix ends in "-" and the suffix starts with ".", so
    // they never overlap. "kalotrix-laptop (conflicted copy).2026" leaves "laptop (conflicted
    // copy)"; the scan stops at the space, which gives computer "laptop" and marks a copy.
    const QString middle = fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // A computer's name has no other characters: whatever a sync service added
    // after it (" (conflicted copy …)", ".sync-conflict-…", "_conflict-…") marks a copy.
    qsizetype end = 0;
    while (end < middle.size() && isNameChar(middle.at(end)))
        ++end;
    if (end == 0)
        return false;
    out->computer = middle.left(end);
    out->conflictCopy = end < middle.size();
    return true;
}

QList<SharedLogFolder::Source> SharedLogFolder::sources(int year) const
{
    QList<Source> found;
    const QString local = AppPaths::join(m_dataDir, DayRecord::fileName(year));
    // The local log counts as a version of this computer's record. It goes in first, so it is the
    // entry that stays when the folder holds the same file.
    if (!m_dataDir.isEmpty() && QFileInfo(local).isFile())
        found.append({local, m_computer, false});
    const QDir dir(m_folder);
    // A link may point anywhere outside the folder: it is never read (linksIn names it).
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        Source s;
        if (!classify(name, year, &s))
            continue;
        s.path = dir.filePath(name);
        // The same file under two names (the folder is the data folder, a link) counts once.
        bool same = false;
        for (const Source& f : found)
            same = same || QFileInfo(f.path).canonicalFilePath() == QFileInfo(s.path).canonicalFilePath();
        if (!same)
            found.append(s);
    }
    return found;
}

QStringList SharedLogFolder::conflictCopies(int year) const
{
    QStringList names;
    for (const Source& s : sources(year)) {
        if (s.conflictCopy)
            names.append(QFileInfo(s.path).fileName());
    }
    return names;
}

// Names are recorded as soon as they are returned, so a second call with them gives nothing. "/"
// can separate them because no file name contains it: with "a/b" stored, the names b and c return
// c and store "a/b/c".
QStringList SharedLogFolder::unnoticedCopies(SettingsStore& settings, const QStringList& names)
{
    QStringList noticed = settings.readText(SettingsKeys::LogFolderNoticed).split(u'/', Qt::SkipEmptyParts);
    QStringList fresh;
    for (const QString& name : names) {
        if (!noticed.contains(name))
            fresh.append(name);
    }
    if (!fresh.isEmpty()) {
        noticed += fresh;
        settings.Save(SettingsKeys::LogFolderNoticed, noticed.join(u'/'));
    }
    return fresh;
}

int SharedLogFolder::yearOf(const QString& path) const
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    bool ok = false;
    const int year = name.right(4).toInt(&ok);
    // The size is tested first, which keeps the index in range.
    if (!ok || name.size() < 5 || name.at(name.size() - 5) != u'.')
        return 0;
    const QString dir = info.absolutePath();
    // The plain yearly name counts only in the data folder, a computer's name only in the shared
    // one. Anything else is year 0, which expand takes as a file standing alone.
    if (name == DayRecord::fileName(year) && QFileInfo(m_dataDir).absoluteFilePath() == dir)
        return year;
    Source s;
    if (QFileInfo(m_folder).absoluteFilePath() == dir && classify(name, year, &s))
        return year;
    return 0;
}

QList<SharedLogFolder::Source> SharedLogFolder::expand(const QString& path) const
{
    const int year = isOn() ? yearOf(path) : 0;
    if (year == 0)
        return {sourceOf(path)};
    QList<Source> all = sources(year);
    // The list is never empty: a path that sources leaves out, such as a link, still comes back by
    // itself.
    return all.isEmpty() ? QList<Source>{sourceOf(path)} : all;
}

SharedLogFolder::Source SharedLogFolder::sourceOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    Source s;
    bool ok = false;
    const int year = name.right(4).toInt(&ok);
    if (!ok || !classify(name, year, &s)) {
        // The file name stands in for the computer, so that differently named files are not joined
        // as versions of one record.
        s.computer = name;
        s.conflictCopy = false;
    }
    s.path = path;
    return s;
}

SharedLogFolder::Copy SharedLogFolder::copyLocalLog(int year) const
{
    QFile local(AppPaths::join(m_dataDir, DayRecord::fileName(year)));
    if (!local.exists())
        return Copy::NoLocalLog;
    // exists follows links and says no for one whose target is gone, so isLink is asked as well.
    // An existing file is left as it is.
    if (QFileInfo::exists(ownFile(year)) || AtomicFile::isLink(ownFile(year)))
        return Copy::AlreadyThere;
    if (!local.open(QIODevice::ReadOnly))
        return Copy::Failed;
    const QByteArray bytes = local.readAll();
    // A folder that is not there (unmounted, not yet synced) is not made here.
    if (local.error() != QFileDevice::NoError || !QFileInfo(m_folder).isDir())
        return Copy::Failed;
    return AtomicFile::write(ownFile(year), bytes, AtomicFile::Places{tempFile(year), {}, true})
               ? Copy::Copied
               : Copy::Failed;
}

QList<QList<SharedLogFolder::Source>> SharedLogFolder::yearRecords(const QDate& from,
                                                                   const QDate& today) const
{
    QList<QList<Source>> records;
    // An invalid start means this year alone, and one in the future is pulled back to it. Years
    // without files add no entry, so a position in the result does not tell the year.
    const int first = from.isValid() ? std::min(from.year(), today.year()) : today.year();
    for (int year = first; year <= today.year(); ++year) {
        QList<Source> record = sources(year);
        if (!record.isEmpty())
            records.append(record);
    }
    return records;
}

// The first obstacle found is the one reported, from the folder to the temporary file to the log.
// The answer holds for that moment only: LogWriter treats a write that fails after Ok as Away.
SharedLogFolder::Reach SharedLogFolder::reach(int year) const
{
    const QByteArray folder = QFile::encodeName(m_folder);
    struct stat st = {};
    // The user's own folder setting may be a link; the files in it may not.
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(folder.constData(), R_OK | W_OK | X_OK) != 0)
        return Reach::Away;
    if (AtomicFile::isLink(tempFile(year)))
        return Reach::TempIsLink;
    const QByteArray own = QFile::encodeName(ownFile(year));
    // A log that does not exist yet is no obstacle, as the first write creates it. lstat looks at
    // the entry itself, where stat would report a link's target.
    if (::lstat(own.constData(), &st) != 0)
        return Reach::Ok;
    if (S_ISLNK(st.st_mode))
        return Reach::OwnIsLink;
    if (!S_ISREG(st.st_mode))
        return Reach::OwnNotAFile;
    if (st.st_size > LogFileBytes::MaxBytes)
        return Reach::OwnTooLarge;
    // Write permission on the file is not asked for: replacing it by a rename needs that of the
    // folder, tested above.
    return ::access(own.constData(), R_OK) == 0 ? Reach::Ok : Reach::OwnUnreadable;
}

QStringList SharedLogFolder::linksIn(int year) const
{
    QStringList links;
    const QDir dir(m_folder);
    // Hidden brings in the ".~" names, and System the links whose target is gone, which Qt leaves
    // out otherwise.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        Source s;
        // Two characters go in front and four behind, six in all: ".~kalotrix-laptop.2026.tmp" is
        // classified as "kalotrix-laptop.2026". The list still gets the name as it is on disk.
        const QString bare = name.startsWith(QStringLiteral(".~")) && name.endsWith(QStringLiteral(".tmp"))
                                 ? name.mid(2, name.size() - 6)
                                 : name;
        if (classify(bare, year, &s) && AtomicFile::isLink(dir.filePath(name)))
            links.append(name);
    }
    return links;
}

// Tries the steps of a replacement, create and rename over an existing file, since permission bits
// alone do not show whether a network share allows them.
bool SharedLogFolder::writable(const QString& folder)
{
    const QString stem = AppPaths::join(folder, QStringLiteral(".~kalotrix-probe-%1").arg(::getpid()));
    const QString first = stem + QStringLiteral(".tmp");
    const QString second = stem + QStringLiteral("-2.tmp");
    const auto create = [](const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, "x", 1) == 1;
        // close runs even after a failed write, and its result counts because network file systems
        // may report a write error only then.
        return (::close(fd) == 0) && ok;
    };
    bool ok = create(first) && create(second) &&
              ::rename(QFile::encodeName(second).constData(), QFile::encodeName(first).constData()) == 0;
    // unlink stands before "&& ok" so that it runs after a failure too; turned round, a probe file
    // would stay and make the next O_EXCL create fail. After a good rename the second name is
    // already gone, so the result of its unlink is ignored.
    ok = (::unlink(QFile::encodeName(first).constData()) == 0) && ok;
    ::unlink(QFile::encodeName(second).constData());
    return ok;
}

QString SharedLogFolder::linksNotice(const QString& folder, const QStringList& links)
{
    if (links.isEmpty())
        return {};
    // One arg call fills both places at once; with two calls, a "%2" in the folder's name would be
    // replaced by the list.
    return QStringLiteral("Im Logordner %1 liegen symbolische Verknüpfungen, die Kalotrix weder liest noch "
                          "beschreibt: %2")
        .arg(QDir::toNativeSeparators(folder), links.join(QStringLiteral(", ")));
}
