#pragma once

#include "update/ProgramVersion.h"

#include <optional>
#include <QByteArray>
#include <QString>

// Reads the version information of an executable by scanning its bytes, as
// Windows files and our own ELF files carry it (see VersionBlock).
namespace VersionInfo {

// The ProductName string of the file's version information, or empty.
QString ReadProductName(const QString& path);
QString productNameIn(const QByteArray& bytes);

// The four fields of the fixed file information.
struct FileVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;

    // major.minor.revision: the third field is not compared.
    ProgramVersion version() const { return {major, minor, revision}; }
};
std::optional<FileVersion> readFileVersion(const QString& path);
std::optional<FileVersion> fileVersionIn(const QByteArray& bytes);
// Where the fixed file information (its signature) starts, or -1.
qsizetype fixedInfoOffset(const QByteArray& bytes);

} // namespace VersionInfo
