/*
 * Notes each wallpaper call, then runs its callback before returning or keeps it for the test to
 * call later.
 */
#pragma once

#include "platform/Wallpaper.h"

#include <QStringList>

// Records what is shown and put back; answers at once or when told.
class FakeWallpaper : public Wallpaper
{
public:
    void show(const QString& picture, std::function<void(bool ok)> done) override
    {
        shown << picture;
        if (answerAtOnce)
            done(showSucceeds);
        else
            pendingShow = std::move(done);
    }
    void restore(std::function<void(bool ok)> done) override
    {
        ++restores;
        // A restore answered at once succeeds, whatever showSucceeds says.
        if (answerAtOnce)
            done(true);
        else
            pendingRestore = std::move(done);
    }

    QStringList shown;
    int restores = 0;
    bool showSucceeds = true;
    bool answerAtOnce = true;
    std::function<void(bool)> pendingShow;
    std::function<void(bool)> pendingRestore;
};
