#include "platform/InstallLocation.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace InstallLocation {

QString libraryDir(const QString& installDir)
{
    return QDir::cleanPath(installDir + QStringLiteral("/" KALOTRIX_MODULE_DIR_FROM_BIN));
}

QString modulePath(const QString& fileName)
{
    return libraryDir(AppPaths::installDir()) + u'/' + fileName;
}

bool canUpdateItself(const QString& installDir)
{
    const QByteArray dir = QFile::encodeName(installDir);
    if (::euidaccess(dir.constData(), W_OK) != 0)
        return false;
    // Root passes every permission check: a folder its owner may not write
    // is read-only by intent all the same.
    struct stat st;
    if (::geteuid() == 0 && (::stat(dir.constData(), &st) != 0 || !(st.st_mode & S_IWUSR)))
        return false;
    return true;
}

} // namespace InstallLocation
