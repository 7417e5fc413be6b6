#pragma once

#include <functional>
#include <QString>

// The nine skin slots of the clock window: "wallpaper1.bmp" to "wallpaper9.bmp"
// in the data folder, and which of them the clock wears.
class SkinSlots
{
public:
    static constexpr int Count = 9;
    static constexpr int SkinSize = 136;

    static QString fileName(int slot);
    static QString path(const QString& dataDir, int slot);

    // A file that may serve as a skin: a GIF or JPEG of any size (measured
    // again once converted) or a BMP of exactly 136 x 136 pixels.
    static bool IsSkinPicture(const QString& path);

    struct Choice
    {
        enum Kind
        {
            NoSkin,
            Slot,
            Keep
        };
        Kind kind = Keep;
        int slot = 0;
    };
    // The skin to wear: none for a negative `wallpaper`, else that slot (the
    // next one with `advance`) or the first valid one after it, wrapping from 9
    // to 1; Keep when no slot holds a skin.
    static Choice choose(int wallpaper, bool advance, const std::function<bool(int slot)>& valid);
};
