#pragma once

#include <functional>
#include <QString>

class MessageService;
class PopUpService;
class SettingsStore;
class Wallpaper;
struct WorkdayState;

// The desktop wallpaper at the end of work: "DesktopWP.bmp" from the data
// folder becomes the wallpaper once per run, until the session ends. Also the
// menu entry "Hintergrundbild bei Feierabend" that switches it on and off.
class EndOfWorkWallpaper
{
public:
    struct Services
    {
        SettingsStore& settings;
        WorkdayState& state;
        PopUpService& popUp;
        MessageService& messages;
        Wallpaper& wallpaper;
        QString dataDir;
        // The open dialog for a picture: its path, or empty when cancelled.
        std::function<QString()> openPicture;
        // ConvertAndCopyPicture: true when the destination has been written.
        std::function<bool(const QString& source, const QString& destination)> convert;
    };

    static QString fileName() { return QStringLiteral("DesktopWP.bmp"); }

    explicit EndOfWorkWallpaper(Services services);

    QString picturePath() const;

    // On every tick of the end-of-work state.
    void FeierabendOn();
    void ActivateDesktopWP();
    // The menu entry's click.
    void MnuDesktopWP();
    // A wallpaper an earlier run left on the desktop is put back, while the
    // desktop still shows it; the end of work waits for that.
    void restoreAtStart();

private:
    void restore();

    Services m_s;
    bool m_restoring = false;
};
