#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

class QIODevice;

// Replaces a file in one step, so that it always holds either its old or its
// new content: "<name>.tmp" beside it, every write checked, fsync, rename over
// the file, fsync of the folder. A symbolic link is written through to its
// target. A read-only file is never replaced.
class AtomicFile
{
public:
    enum class Backup
    {
        None,
        Keep
    }; // Keep: the old content stays as "<name>.bak"

    static bool write(const QString& path, const QByteArray& content, Backup backup = Backup::None);
    // Where a write puts its temporary file and the old content instead of
    // beside the target; empty: beside it. The temporary file must lie on the
    // target's file system.
    struct Places
    {
        QString temp;
        QString backup;
        // For a folder others can put files in: a link, or anything but a plain
        // file, where the file or its temporary file should be is never written
        // through; the write fails instead.
        bool noFollow = false;
    };
    static bool write(const QString& path, const QByteArray& content, const Places& places);
    // Collects what `produce` writes and replaces the file with it when
    // `produce` returns true; otherwise nothing is written.
    static bool writeWith(const QString& path, const std::function<bool(QIODevice&)>& produce,
                          Backup backup = Backup::None);
    // The file a write of `path` replaces: the end of its chain of links, as an
    // absolute path; empty for a loop.
    static QString target(const QString& path);
    // Whether a write may replace `target` (no folder, no read-only file).
    static bool replaceable(const QString& target);
    // Whether `path` itself (not what it may point to) is a symbolic link.
    static bool isLink(const QString& path);
};
