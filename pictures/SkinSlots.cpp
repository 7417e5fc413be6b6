/*
 * Names the slot files, decides by header whether a file can be a skin, and picks the slot to
 * wear. The choice touches no files itself; the caller's test decides which slots are valid.
 */
#include "pictures/SkinSlots.h"

#include "pictures/ImageInfo.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

QString SkinSlots::fileName(int slot)
{
    return QStringLiteral("wallpaper%1.bmp").arg(slot);
}

QString SkinSlots::path(const QString& dataDir, int slot)
{
    return AppPaths::join(dataDir, fileName(slot));
}

bool SkinSlots::IsSkinPicture(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    ImageInfo info;
    info.ReadImageInfo(path);
    switch (info.ImageType()) {
    case ImageInfo::Gif:
    case ImageInfo::Jpeg:
        return true;
    case ImageInfo::Bmp:
        return info.Width() == SkinSize && info.Height() == SkinSize;
    default:
        return false;
    }
}

SkinSlots::Choice SkinSlots::choose(int wallpaper, bool advance, const std::function<bool(int)>& valid)
{
    if (wallpaper < 0)
        return {Choice::NoSkin, 0};
    // A stored 0 or a number above 9 starts the search at slot 1 rather than
    // testing a file that no slot has.
    int b = wallpaper;
    // Slot 9 advances to 10, which the range check below turns into 1.
    if (advance)
        ++b;
    if (b < 1 || b > Count)
        b = 1;
    // Nine tries visit each slot once. Advancing from 3 tests 4 to 9, then 1 to 3, so the current
    // skin is kept when it is the only valid one.
    for (int tries = 0; tries < Count; ++tries) {
        if (valid(b))
            return {Choice::Slot, b};
        b = b == Count ? 1 : b + 1;
    }
    return {Choice::Keep, 0};
}
