#pragma once

#include "core/TrayIconState.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <array>

class Clock;
class FrmMain;
struct WorkdayState;

// The icon in the notification area: black while working, green after the end
// of work, red on a fault, blinking while the log function is on. A left click
// hides or shows the clock, a right click opens its menu. Without a tray the
// clock stays visible, so that it can always be reached.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    TrayIcon(WorkdayState& state, const Clock& clock, FrmMain& clockWindow, QObject* parent = nullptr);

    // Adds the icon; hides the clock when `visible` is false and a tray exists.
    void AddTrayIcon(bool visible);
    // Picture and tooltip for this tick's tray text.
    void UpdateTrayIcon(const QString& text);
    // Puts the icon back after the tray came back (every 5 seconds). While
    // there is no tray the clock shows; once the tray is back, the clock
    // is shown or hidden again as the user chose.
    void RestoreTrayIcon();
    void RemoveTrayIcon();
    // The blinking stops: the second pictures become the first ones.
    void setNoFlash(bool noFlash) { m_noFlash = noFlash; }

    // The left click: hides the clock, or shows it and brings it in front once.
    void toggleClock();
    // What the user chose last, at start or by a click on the icon, whatever
    // a missing tray forces.
    bool formVisible() const { return m_formVisible; }
    virtual bool trayAvailable() const;
    TrayIconState::Picture picture() const { return m_picture; }
    QString toolTip() const { return m_icon.toolTip(); }
    // The icon shown: the same picture is always the same icon.
    qint64 iconKey() const { return m_icon.icon().cacheKey(); }
    QTimer& timer3() { return m_timer3; }

    // Paints a picture in every size a tray may ask for. The tray keeps each
    // picture it needs, painted once: a new QIcon every second would add a new
    // entry to Qt's pixmap cache every second, which the soak test measured as a leak.
    static QIcon pictureIcon(TrayIconState::Picture picture);

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    // The picture's icon, painted on first use and reused from then on.
    const QIcon& icon(TrayIconState::Picture picture);

    WorkdayState& m_state;
    const Clock& m_clock;
    FrmMain& m_main;
    QSystemTrayIcon m_icon;
    TrayIconState m_logic;
    TrayIconState::Picture m_picture = TrayIconState::Picture::None;
    bool m_formVisible = true;
    // Shown only because there was no tray to reach it from.
    bool m_shownForMissingTray = false;
    bool m_noFlash = false;
    QTimer m_timer3;
    std::array<QIcon, 7> m_pictures; // by TrayIconState::Picture
};
