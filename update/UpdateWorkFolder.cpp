#include "update/UpdateWorkFolder.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <signal.h>
#include <sys/stat.h>

namespace UpdateWorkFolder {

QString create(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 n = QRandomGenerator::system()->bounded(1u, 1000000u);
        const QString path = QDir(dataDir).filePath(QStringLiteral("$temp") + QString::number(n));
        // mkdir fails on a name that exists, even as a link; only then is another number worth a
        // try.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return QDir::cleanPath(path);
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool isWorkFolder(const QString& path)
{
    // No leading zero, as create() makes none: "$temp7" matches, "$temp07" does not.
    static const QRegularExpression name(QStringLiteral("^\\$temp[1-9][0-9]{0,5}$"));
    return name.match(QFileInfo(QDir::cleanPath(path)).fileName()).hasMatch();
}

bool remove(const QString& path)
{
    const QFileInfo info(path);
    if (!isWorkFolder(path) || info.isSymLink() || !info.isDir())
        return false;
    return QDir(path).removeRecursively();
}

namespace {

const QString kMarker = QStringLiteral(".kalotrix-updater.pid");

} // namespace

bool markInUse(const QString& path, qint64 pid)
{
    QFile f(QDir(path).filePath(kMarker));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(QByteArray::number(pid)) > 0;
}

bool inUse(const QString& path)
{
    QFile f(QDir(path).filePath(kMarker));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = f.read(32).trimmed().toLongLong(&ok);
    // Signal 0 only asks whether the process exists; EPERM means it does, under another user. Zero
    // and negative ids would address process groups.
    return ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QStringList leftovers(const QString& dataDir)
{
    QStringList paths;
    const QStringList names =
        QDir(dataDir).entryList({QStringLiteral("$temp*")}, QDir::Dirs | QDir::Hidden, QDir::Time);
    for (const QString& name : names) {
        const QString path = QDir(dataDir).filePath(name);
        if (isWorkFolder(path) && !inUse(path))
            paths.append(path);
    }
    return paths;
}

int removeLeftovers(const QString& dataDir)
{
    int removed = 0;
    for (const QString& path : leftovers(dataDir))
        if (remove(path))
            ++removed;
    return removed;
}

} // namespace UpdateWorkFolder
