#pragma once

#include "clock/WindowDrag.h"
#include "core/ClockFace.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

class Autostart;
class Clock;
class ClockTick;
class LogWriter;
class ProBar;
class QScreen;
class SettingsStore;
class WorkdayModel;
class XProgBar;
struct OpenWindows;
struct WorkdayState;

// The clock on the desktop: a small borderless window with three bars for hour,
// minute and second, the weekday, and a bar counting down to the end of work.
// Everything is done through its context menu.
class FrmMain : public QWidget, public ClockFace
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        WorkdayState& state;
        WorkdayModel& model;
        LogWriter& log;
        Autostart& autostart;
        const OpenWindows& windows;
    };

    // Design size and place, in twips.
    static constexpr int DesignWidth = 1725;
    static constexpr int DesignHeight = 1605;
    static constexpr int DesignLeft = 7260;
    static constexpr int DesignTop = 7365;

    explicit FrmMain(const Services& services, QWidget* parent = nullptr);

    // Runs the clock: the first tick at once, then on every wall-clock second.
    void startTimers(ClockTick& tick);
    void stopTimers();

    // ClockFace
    void showTime(int hour, int minute, int second, const QString& weekday) override;
    void showRemaining(const WorkdayModel::Remaining& remaining) override;
    void keepOnDesktop() override;

    // Prepares the context menu and shows it at the given place.
    void ConfigurePopUp(const QPoint& globalPos);
    // Brings the window in front once, keeping the always-in-front choice.
    void Vordergrund();
    void ChangeFontColor();
    // Applies the stored always-in-front choice.
    void applyOnTop();
    // The clock's switches as the store keeps them, each at its step of the start;
    // afterwards only the clock's menu changes them.
    void loadOnTop();
    void loadNoticeSwitches();
    void loadShape();
    void loadFontColor();
    // The skin: drawn unscaled from the top left corner, under the bars and
    // labels; a null picture shows the plain background colour.
    void setSkin(const QPixmap& skin);
    bool hasSkin() const { return m_hasSkin; }
    // The rounded outline of the chosen shape, for this window and its satellites.
    static void SetWindowShape(QWidget* window, bool rectangular);

    // The desktop's work area in pixels, as the last placement read it.
    QRect workArea() const { return m_workArea; }
    // Place in twips, for the settings.
    QPoint positionTwips() const;
    void moveToTwips(const QPoint& twips);

    QMenu* menu() { return &m_mnuPopup; }
    ProBar* endOfWorkBar() { return m_progBarFeierabend; }
    XProgBar* hourBar() { return m_progBarHour; }
    QLabel* weekdayLabel() { return m_lblWochentag; }
    QAction* action(const QString& name) const;
    const QTimer& timer1() const { return m_timer1; }

signals:
    // The tray text of this tick.
    void trayTextChanged(const QString& text);
    // "Beenden" or the window system asks the program to end.
    void quitRequested();
    // The menu is about to open: later entries set their states.
    void menuAboutToShow();
    void shapeChanged(bool rectangular);
    void fontColorChanged(const QColor& color);
    // "Konfigurationsassistent..."
    void wizardRequested();
    // "Wecker: hh:mm...": opens the alarm dialog, or closes it when it is loaded.
    void alarmMenuTriggered();
    // "Arbeitszeit: hh:mm - hh:mm...": the same for the working-hours editor.
    void workingHoursMenuTriggered();
    // "Erweiterte Einstellungen...".
    void advancedSettingsRequested();
    // "Abwesenheiten...".
    void absencesRequested();
    // "Logdatei auswerten...": the current year's log.
    void analysisRequested(const QString& logFile);
    // "Skin...": the gallery of skins.
    void skinGalleryRequested();
    // "Hintergrundbild bei Feierabend".
    void desktopWallpaperMenuTriggered();
    // "Update (Internet)...": the Internet update dialog.
    void internetUpdateRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption, bool checkable = false);
    void scheduleTick();
    void MnuSchriftfarbe();
    void MnuOnTop();
    void MnuShape(bool rectangular);
    void MnuToggle(const QString& key, std::uint8_t& field);
    // A screen's size, work area or resolution may have changed: the next
    // tick places the window again.
    void watchScreen(QScreen* screen);

    Services m_s;
    ClockTick* m_tick = nullptr;
    QLabel* m_lblWochentag;
    ProBar* m_progBarFeierabend;
    XProgBar* m_progBarHour;
    XProgBar* m_progBarMinute;
    XProgBar* m_progBarSecond;
    QLabel* m_lblStunde;
    QLabel* m_lblMinute;
    QLabel* m_lblSekunde;
    QMenu m_mnuPopup;
    QMenu* m_mnuName = nullptr;
    QMenu* m_mnuFenster = nullptr;
    QTimer m_timer1;
    QTimer m_timer4;
    WindowDrag m_drag{*this};
    // What the clock shows; -1 before the first tick.
    int m_shownHour = -1;
    int m_shownMinute = -1;
    int m_shownSecond = -1;
    // The frame as last kept on the desktop; the screens' signals clear
    // m_placed, so a tick reads the work area only after a change.
    QRect m_placedFrame;
    QRect m_workArea; // as last read
    bool m_placed = false;
    bool m_hasSkin = false;
};
