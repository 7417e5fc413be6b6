#include "update/UpdateWorkFolder.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sys/stat.h>

namespace UpdateWorkFolder {

QString create(const QString& dataDir)
{
    QDir().mkpath(dataDir);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 n = QRandomGenerator::system()->bounded(1u, 1000000u);
        const QString path = QDir(dataDir).filePath(QStringLiteral("$temp") + QString::number(n));
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return QDir::cleanPath(path);
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool isWorkFolder(const QString& path)
{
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

} // namespace UpdateWorkFolder
