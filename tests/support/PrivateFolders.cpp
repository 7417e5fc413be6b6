/*
 * Points the home, XDG and data variables at fresh folders under one temporary root and deletes
 * that root on destruction, so the object must outlive whatever uses them.
 */
#include "support/PrivateFolders.h"

#include <QDir>

#include <cstdlib>
#include <sys/stat.h>

PrivateFolders::PrivateFolders()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/kalotrix-test.XXXXXX";
    // On failure m_root stays empty, so the environment is unchanged and the destructor removes
    // nothing.
    if (!::mkdtemp(pattern.data()))
        return;
    m_root = pattern;
    const struct
    {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                   {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}, {"KALOTRIX_HOME", "kalotrix"}};
    for (const auto& f : folders) {
        const QByteArray path = m_root + '/' + f.folder;
        ::mkdir(path.constData(), 0700);
        qputenv(f.variable, path);
    }
}

PrivateFolders::~PrivateFolders()
{
    if (!m_root.isEmpty())
        QDir(QString::fromLocal8Bit(m_root)).removeRecursively();
}
