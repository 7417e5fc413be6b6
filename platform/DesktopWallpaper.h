#pragma once

#include "platform/Wallpaper.h"

#include <memory>
#include <QJsonArray>
#include <QString>

class CommandRunner;
class SettingsStore;

// The wallpaper of the desktop the user runs, chosen from XDG_CURRENT_DESKTOP:
// GNOME, Cinnamon and MATE through gsettings, Xfce through xfconf-query, KDE
// Plasma through its shell's scripting over D-Bus, and any other X11 desktop
// through the root window. Where a desktop keeps the wallpaper for good, the
// previous one is remembered in the settings until it has been put back.
class DesktopWallpaper : public Wallpaper
{
public:
    enum class Desktop
    {
        Gnome,
        Cinnamon,
        Mate,
        Xfce,
        Kde,
        RootWindow
    };

    // The desktop of a XDG_CURRENT_DESKTOP value: its ':'-separated names, in
    // any case, the first known one deciding.
    static Desktop desktopOf(const QString& xdgCurrentDesktop);
    static QString nameOf(Desktop desktop);

    // `rootWindow` sets the root window's picture; may be null where there is none.
    DesktopWallpaper(Desktop desktop, CommandRunner& runner, SettingsStore& settings, Wallpaper* rootWindow);
    ~DesktopWallpaper() override;

    Desktop desktop() const { return m_desktop; }

    void show(const QString& picture, std::function<void(bool ok)> done) override;
    // Puts back every remembered wallpaper, of whichever desktop it was, while
    // that desktop still shows ours; a wallpaper chosen since then stays.
    void restore(std::function<void(bool ok)> done) override;

private:
    struct Flow;
    // The places a desktop keeps its wallpaper, read now.
    void readPlaces(Desktop desktop, const std::shared_ptr<Flow>& flow, std::function<void(bool)> next);
    void setPlaces(const std::shared_ptr<Flow>& flow, std::function<void(bool)> next);
    void restoreEntries(const std::shared_ptr<Flow>& flow, int index, std::function<void(bool)> done);
    QJsonArray remembered() const;
    void remember(const QJsonArray& entries);

    Desktop m_desktop;
    CommandRunner& m_runner;
    SettingsStore& m_settings;
    Wallpaper* m_rootWindow;
};
