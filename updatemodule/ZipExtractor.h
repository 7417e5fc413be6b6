#pragma once

#include "update/UnzipArchive.h"

// Extracts an update archive into a folder with libzip, by the rules of
// `UnzipArchive`: entry names checked, links and devices refused, sizes
// capped, and every file or none.
class ZipExtractor
{
public:
    using Limits = UnzipArchive::Limits;
    using Result = UnzipArchive::Result;

    // From the archive's bytes, read once: what was checked is what is extracted.
    static Result extract(const QByteArray& archive, const QString& destination, const QByteArray& password,
                          const Limits& limits = {});
};
