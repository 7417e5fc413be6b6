#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The caps of an extraction: total bytes and entries.
struct UnzipLimits
{
    qint64 maxTotalBytes = qint64(512) * 1024 * 1024;
    int maxEntries = 1000;
};

// What an update archive may hold. Extracting one (`ZipExtractor`, in the
// update module) puts every file directly in the folder under its bare name,
// replacing a file of that name; traditionally encrypted entries are read
// with the archive password. Nothing is shown. What the archive names never
// leaves the folder: unsafe names, links and devices are refused, and sizes
// are capped. Either every file of the archive arrives or none does.
class UnzipArchive
{
public:
    using Limits = UnzipLimits;
    struct Result
    {
        bool ok = false;
        QString error;     // why it was refused, in German
        QStringList files; // the bare names written
    };

    // The name an entry lands under: the part after the last "/" or "\".
    // Empty (and `why` set) for a name that is refused: empty parts, "." or
    // "..", control characters, a drive prefix. `folder` is set for a folder
    // entry (a name ending in a separator), which is skipped.
    static QString bareName(const QString& entryName, QString* why = nullptr, bool* folder = nullptr);
};
