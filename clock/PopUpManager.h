#pragma once

#include "core/PopUpService.h"
#include "widgets/OpenWindows.h"

#include <functional>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class Clock;
class FrmPopUp;
struct WorkdayState;

// Shows every notice in the one balloon in the bottom right corner of the work
// area and keeps OpenWindows::PopUpOpen. A balloon is created on demand and
// discarded when it closes. Left clicks on the update and alarm notices ask
// for their dialogs through the signals below.
class PopUpManager : public QObject, public PopUpService
{
    Q_OBJECT
public:
    // The desktop less the taskbar, in pixels.
    using WorkAreaSource = std::function<QRect()>;

    // Without a work-area source the primary screen's available geometry is used.
    PopUpManager(WorkdayState& state, OpenWindows& windows, const Clock& clock, WorkAreaSource workArea = {},
                 QObject* parent = nullptr);
    ~PopUpManager() override;

    void ShowPopUp(const QString& header, const QString& text, int seconds, bool replace) override;
    // Like ShowPopUp without replace, but a notice that finds the balloon open
    // waits for it to close instead of being dropped.
    void queuePopUp(const QString& header, const QString& text, int seconds);

    // The open balloon, or null.
    FrmPopUp* popUp() const { return m_popUp; }
    // Closes the open balloon, if any, as at the end of the program.
    void closePopUp();

signals:
    // "Kalotrix Update" was clicked while the update dialog is not open.
    void updateDialogRequested();
    // "Wecker" was clicked while the alarm dialog is not loaded.
    void alarmDialogRequested();

public:
    // The work area the notice was last placed in.
    QRect workArea() const { return m_lastWorkArea; }

private:
    void onBalloonClicked(const QString& header);
    void onClosed();

    WorkdayState& m_state;
    OpenWindows& m_windows;
    const Clock& m_clock;
    WorkAreaSource m_workArea;
    QRect m_lastWorkArea;
    QPointer<FrmPopUp> m_popUp;
    struct Waiting
    {
        QString header;
        QString text;
        int seconds;
    };
    QList<Waiting> m_waiting;
};
