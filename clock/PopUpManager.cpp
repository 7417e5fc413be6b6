/*
 * Puts notices into a single reused balloon, with the shared PopUpOpen flag deciding whether a new
 * one is shown, dropped or queued. ShowPopUp creates the balloon and sets the flag; onClosed
 * clears both and shows the next waiting notice, so the queue empties one close at a time.
 */
#include "clock/PopUpManager.h"

#include "clock/FrmPopUp.h"
#include "core/WorkdayState.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect primaryWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

PopUpManager::PopUpManager(WorkdayState& state, OpenWindows& windows, const Clock& clock,
                           WorkAreaSource workArea, QObject* parent)
    : QObject(parent), m_state(state), m_windows(windows), m_clock(clock),
      m_workArea(workArea ? std::move(workArea) : WorkAreaSource(primaryWorkArea))
{
}

PopUpManager::~PopUpManager()
{
    // The balloon is created without a parent, so it is deleted here if still open.
    delete m_popUp.data();
}

void PopUpManager::ShowPopUp(const QString& header, const QString& text, int seconds, bool replace)
{
    if (m_windows.PopUpOpen == 1 && !replace)
        return;
    m_lastWorkArea = m_workArea();

    // With `replace` an open balloon is refilled, so its signals stay connected just once.
    if (!m_popUp) {
        m_popUp = new FrmPopUp(m_clock);
        connect(m_popUp, &FrmPopUp::balloonClicked, this, &PopUpManager::onBalloonClicked);
        connect(m_popUp, &FrmPopUp::closed, this, &PopUpManager::onClosed);
        m_windows.PopUpOpen = 1;
    }
    m_popUp->setHeader(header);
    m_popUp->setText(text);
    m_popUp->setDisplayTime(seconds);

    // Bottom right corner on the work area's bottom right corner.
    const QRect area = m_lastWorkArea;
    const QSize size = m_popUp->size();
    // x + width, as QRect::right() is one pixel less: in 1920 x 1040 at 0,0 a 431 x 99 balloon
    // goes to 1489,941.
    m_popUp->move(area.x() + area.width() - size.width(), area.y() + area.height() - size.height());
    m_popUp->show();
    m_popUp->raise();
}

void PopUpManager::queuePopUp(const QString& header, const QString& text, int seconds)
{
    if (m_windows.PopUpOpen == 1) {
        m_waiting.append({header, text, seconds});
        return;
    }
    ShowPopUp(header, text, seconds, false);
}

void PopUpManager::closePopUp()
{
    // At the end of the program nothing waits any longer.
    m_waiting.clear();
    // Only after the queue is emptied, or onClosed would show the next notice.
    if (m_popUp)
        m_popUp->close();
}

void PopUpManager::onBalloonClicked(const QString& header)
{
    // Matched by exact header text: ClockTick's "Wecker" must stay the same here.
    if (header == QLatin1String("Kalotrix Update")) {
        if (!m_windows.UpdateDialogOpen)
            emit updateDialogRequested();
    } else if (header == QLatin1String("Wecker")) {
        if (m_windows.AlarmFormState == 0)
            emit alarmDialogRequested();
    }
}

void PopUpManager::onClosed()
{
    FrmPopUp* closing = qobject_cast<FrmPopUp*>(sender());
    if (!closing || closing != m_popUp)
        return;
    // Discarded, so that the next notice gets a fresh balloon.
    m_popUp = nullptr;
    // Cleared before ShowPopUp below, which would otherwise drop the waiting notice.
    m_windows.PopUpOpen = 0;
    closing->disconnect(this);
    // Not deleted directly, as the balloon is still emitting the signal that led here.
    closing->deleteLater();
    if (!m_waiting.isEmpty()) {
        const Waiting next = m_waiting.takeFirst();
        ShowPopUp(next.header, next.text, next.seconds, false);
    }
}
