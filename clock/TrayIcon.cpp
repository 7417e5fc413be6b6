/*
 * Paints the tray pictures and joins the tray icon with the clock window. UpdateTrayIcon takes a
 * picture and a tooltip from m_logic and passes on only what changed, while the timer started by
 * AddTrayIcon runs RestoreTrayIcon until RemoveTrayIcon stops it. m_formVisible holds the user's
 * wish and m_shownForMissingTray marks a window shown for want of a tray, so the wish can be
 * carried out once a tray appears.
 */
#include "clock/TrayIcon.h"

#include "clock/FrmMain.h"
#include "core/Clock.h"
#include "core/WorkdayState.h"

#include <QCursor>
#include <QPainter>

namespace {

using Picture = TrayIconState::Picture;

// A small clock face in the state's colour; the second phase is a lighter face
// with a dark outline, so the blinking shows even at 16 pixels.
QPixmap paintPicture(Picture picture, int size)
{
    QColor face;
    bool second = false;
    switch (picture) {
    case Picture::Black1:
    case Picture::Black2:
        face = QColor(0x22, 0x22, 0x22);
        second = picture == Picture::Black2;
        break;
    case Picture::Green1:
    case Picture::Green2:
        face = QColor(0x1f, 0xa8, 0x3c);
        second = picture == Picture::Green2;
        break;
    case Picture::Red1:
    case Picture::Red2:
        face = QColor(0xd8, 0x2a, 0x20);
        second = picture == Picture::Red2;
        break;
    case Picture::None:
        return {};
    }
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 16 x 16 grid: at size 32 the factor is 2, so the pen of width 1 becomes 2
    // pixels wide.
    p.scale(size / 16.0, size / 16.0);
    const QColor hands = second ? face.darker(150) : QColor(Qt::white);
    p.setPen(QPen(second ? face.darker(130) : face.darker(160), 1));
    // lighter() multiplies the brightness, and black needs far more of it: 0x22 is 34, which 400
    // percent lifts to 136 but 160 percent only to about 54.
    p.setBrush(second ? face.lighter(picture == Picture::Black2 ? 400 : 160) : face);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(hands, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 10));
    return pm;
}

} // namespace

QIcon TrayIcon::pictureIcon(Picture picture)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        icon.addPixmap(paintPicture(picture, size));
    return icon;
}

TrayIcon::TrayIcon(WorkdayState& state, const Clock& clock, FrmMain& clockWindow, QObject* parent)
    : QObject(parent), m_state(state), m_clock(clock), m_main(clockWindow)
{
    // m_picture stays None here, so the first real picture that UpdateTrayIcon gets counts as a
    // change, even if it is Black1.
    m_icon.setIcon(icon(Picture::Black1));
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    m_timer3.setInterval(5000);
    connect(&m_timer3, &QTimer::timeout, this, &TrayIcon::RestoreTrayIcon);
}

const QIcon& TrayIcon::icon(Picture picture)
{
    QIcon& painted = m_pictures.at(static_cast<std::size_t>(picture));
    if (painted.isNull())
        painted = pictureIcon(picture);
    return painted;
}

bool TrayIcon::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::AddTrayIcon(bool visible)
{
    m_icon.show();
    m_timer3.start();
    m_formVisible = visible;
    m_shownForMissingTray = false;
    if (visible) {
        m_main.show();
    } else if (!trayAvailable()) {
        m_main.show();
        // m_formVisible stays false, so RestoreTrayIcon hides the clock again once a tray is
        // there.
        m_shownForMissingTray = true;
    } else {
        m_main.hide();
    }
}

void TrayIcon::RestoreTrayIcon()
{
    if (!trayAvailable()) {
        // Without a tray a hidden clock could never be reached again.
        if (!m_main.isVisible()) {
            m_main.show();
            m_shownForMissingTray = true;
        }
        return;
    }
    if (!m_icon.isVisible())
        m_icon.show();
    if (m_shownForMissingTray) {
        m_shownForMissingTray = false;
        m_main.setVisible(m_formVisible);
    }
}

void TrayIcon::RemoveTrayIcon()
{
    m_timer3.stop();
    m_icon.hide();
}

void TrayIcon::UpdateTrayIcon(const QString& text)
{
    const TrayIconState::Result r = m_logic.UpdateTrayIcon(m_state, text, m_clock.time(), m_main.isVisible());
    Picture shown = r.picture;
    if (m_noFlash) {
        if (shown == Picture::Black2)
            shown = Picture::Black1;
        else if (shown == Picture::Green2)
            shown = Picture::Green1;
        else if (shown == Picture::Red2)
            shown = Picture::Red1;
    }
    // None leaves the last picture standing. m_picture keeps the value after the no-flash mapping,
    // so a suppressed blink sets no icon.
    if (shown != m_picture && shown != Picture::None) {
        m_picture = shown;
        m_icon.setIcon(icon(shown));
    }
    if (m_icon.toolTip() != r.tooltip)
        m_icon.setToolTip(r.tooltip);
}

void TrayIcon::toggleClock()
{
    m_shownForMissingTray = false;
    // Goes by what is on screen, not by the old wish: a clock forced into view while m_formVisible
    // is false is hidden by the click.
    m_formVisible = !m_main.isVisible();
    if (!m_formVisible) {
        m_main.hide();
    } else {
        m_main.show();
        m_main.Vordergrund();
    }
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        toggleClock();
    else if (reason == QSystemTrayIcon::Context)
        m_main.ConfigurePopUp(QCursor::pos());
}
