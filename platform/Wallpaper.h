#pragma once

#include <QString>

#include <functional>

// The desktop's wallpaper: a picture shown until the session ends, and the
// previous one put back. Desktops set it through their own commands, which run
// asynchronously; `done` reports the outcome.
class Wallpaper
{
public:
    virtual ~Wallpaper() = default;
    virtual void show(const QString& picture, std::function<void(bool ok)> done) = 0;
    // Puts back the wallpaper from before, while the desktop still shows ours.
    virtual void restore(std::function<void(bool ok)> done) = 0;
};
