#pragma once

#include "platform/Wallpaper.h"

// The picture as the X root window's background, as hsetroot and feh put it
// there: with _XROOTPMAP_ID and ESETROOT_PMAP_ID for compositors and
// transparent terminals. It lasts until the X session ends, so there is
// nothing to put back. Nobody would see it under Wayland or where a desktop
// program (pcmanfm, for one) covers the root window: that counts as failure.
class RootWindowWallpaper : public Wallpaper
{
public:
    void show(const QString& picture, std::function<void(bool ok)> done) override;
    void restore(std::function<void(bool ok)> done) override { done(true); }

    // Whether a mapped window of the desktop type covers the root window.
    static bool desktopWindowShown();
};
