// Archive entry names: every name is either refused with a reason or yields
// a bare name that stays inside the work folder.
#include "update/UnzipArchive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString entry = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    bool folder = false;
    const QString bare = UnzipArchive::bareName(entry, &why, &folder);
    if (bare.isEmpty() == why.isEmpty())
        abort();
    if (bare.isEmpty())
        return 0;
    if (bare == QLatin1String(".") || bare == QLatin1String("..") || bare.contains(u'/') ||
        bare.contains(u'\\'))
        abort();
    for (QChar c : bare)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            abort();
    if (!entry.endsWith(bare + (folder ? entry.right(1) : QString())))
        abort();
    return 0;
}
