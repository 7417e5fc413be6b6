/*
 * Runs the notice balloon from one painted picture, which is both the window's background and the
 * source of its mask. The setters fill the labels and the display time; the timer then checks the
 * stored closing time against the clock and closes the balloon or arms itself again. A release on
 * the balloon reports the title for the left button and closes, while an event filter handles the
 * close button and closes without a report. These paths end in closeEvent, which stops the timer
 * and emits closed().
 */
#include "clock/FrmPopUp.h"

#include "clock/MakeWindowRegion.h"
#include "clock/PopUpPictures.h"
#include "core/Clock.h"
#include "platform/gui/WindowHints.h"

#include <algorithm>
#include <climits>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QFont popUpFont(bool bold)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11); // 8.25 point at 96 dpi; the balloon is laid out in pixels
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, const QRect& geometry, const QString& text, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(popUpFont(bold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A notice that contains markup characters is shown literally instead of being parsed as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(20, 20, 20));
    label->setPalette(pal);
    // Clicks and moves over the texts count as clicks on the balloon.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

FrmPopUp::FrmPopUp(const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_clock(clock)
{
    setObjectName(QStringLiteral("FrmPopUp"));
    setWindowTitle(QStringLiteral("Kalotrix"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt does not erase the background first, so paintEvent has to cover the whole window;
    // m_bitmap does, as its key colour fills what the picture leaves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(windowSize());
    setMouseTracking(true);

    // Comes before MakeWindowRegion below, which cuts the window's shape out of m_bitmap.
    paintBitmap(devicePixelRatioF());

    m_lblHeader = makeLabel(this, QRect(33, 9, 364, 16), QStringLiteral("Titel der Meldung"), true);
    m_lblText = makeLabel(this, QRect(18, 27, 400, 43), QStringLiteral("Text der Meldung."), false);
    m_lblText->setWordWrap(true);

    // Stays without a picture until hovered: the grey cross is part of the balloon picture, and
    // the label only adds the orange one over it.
    m_imgButton = new QLabel(this);
    m_imgButton->setGeometry(PopUpPictures::closeButton());
    m_imgButton->setToolTip(QStringLiteral("Schliessen"));
    m_imgButton->installEventFilter(this);

    m_timer1.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, &FrmPopUp::Timer1Timer);

    MakeWindowRegion(*this, m_bitmap, PopUpPictures::keyColour());
    WindowHints::keepOffTaskbar(this);
}

void FrmPopUp::paintBitmap(qreal dpr)
{
    // The picture on the key colour, which also fills the strip it leaves;
    // with as many pixels as the screen has, so that it stays sharp.
    m_bitmap = QImage(windowSize() * dpr, QImage::Format_RGB32);
    // Set before the painter starts, so that it draws in points and the picture lands at the right
    // scale.
    m_bitmap.setDevicePixelRatio(dpr);
    m_bitmap.fill(PopUpPictures::keyColour());
    QPainter p(&m_bitmap);
    p.drawImage(0, 0, PopUpPictures::balloon(dpr));
}

void FrmPopUp::setHeader(const QString& header)
{
    m_lblHeader->setText(header);
}

QString FrmPopUp::header() const
{
    return m_lblHeader->text();
}

void FrmPopUp::setText(const QString& text)
{
    m_lblText->setText(text);
}

QString FrmPopUp::text() const
{
    return m_lblText->text();
}

void FrmPopUp::setDisplayTime(int seconds)
{
    m_timer1.stop();
    if (seconds <= 0) {
        m_closesAt = QDateTime();
        m_displayMs = 0;
        return;
    }
    m_displayMs = qint64(seconds) * 1000;
    m_closesAt = m_clock.now().addMSecs(m_displayMs);
    armTimer();
}

void FrmPopUp::armTimer()
{
    const qint64 left = m_clock.now().msecsTo(m_closesAt);
    // A closing time already past gives 0 and fires on the next pass of the event loop. A wait too
    // long for an int is cut to INT_MAX milliseconds, about 24 days, and Timer1Timer arms the
    // rest.
    m_timer1.start(int(std::clamp<qint64>(left, 0, INT_MAX)));
}

// With 5 seconds set at 12:00:00, a timeout at 12:00:04.990 finds 10 ms left and waits on. If the
// clock was put back to 11:00:00, 3605000 ms are left, more than the 5000 of m_displayMs, and the
// balloon closes.
void FrmPopUp::Timer1Timer()
{
    m_timer1.stop();
    if (!m_closesAt.isValid())
        return;
    const qint64 left = m_clock.now().msecsTo(m_closesAt);
    // A clock set back by more than the display time must not keep the balloon for good.
    if (left <= 0 || left > m_displayMs) {
        close();
        return;
    }
    armTimer();
}

bool FrmPopUp::closeButtonHighlighted() const
{
    return !m_imgButton->pixmap().isNull();
}

void FrmPopUp::highlightCloseButton(bool on)
{
    // Called on each mouse move, so an unchanged state returns before a pixmap is made. The
    // label's pixmap is itself the state; there is no separate flag.
    if (on == closeButtonHighlighted())
        return;
    if (on)
        m_imgButton->setPixmap(QPixmap::fromImage(PopUpPictures::hoverCross(devicePixelRatioF())));
    else
        m_imgButton->clear();
}

void FrmPopUp::paintEvent(QPaintEvent*)
{
    // Moved to a screen of another pixel ratio: the shape stays, the picture is painted anew.
    if (m_bitmap.devicePixelRatio() != devicePixelRatioF())
        paintBitmap(devicePixelRatioF());
    QPainter p(this);
    p.drawImage(0, 0, m_bitmap);
}

void FrmPopUp::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void FrmPopUp::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over the close button that it does not track itself end up here too.
    highlightCloseButton(m_imgButton->geometry().contains(event->position().toPoint()));
}

void FrmPopUp::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the balloon before letting go cancels the click and leaves it open.
    if (!rect().contains(event->position().toPoint()))
        return;
    // Reported before close(), so a receiver handles the title before closed() makes the owner
    // discard the balloon.
    if (event->button() == Qt::LeftButton)
        emit balloonClicked(header());
    close();
}

bool FrmPopUp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_imgButton)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        highlightCloseButton(true);
        break;
    case QEvent::Leave:
        highlightCloseButton(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Consumed here, or the label would pass the press on to the balloon beneath it.
        return true;
    case QEvent::MouseButtonRelease:
        if (m_imgButton->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            close();
        // Consumed even when the button was let go outside the label, so mouseReleaseEvent never
        // takes it for a click on the balloon.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmPopUp::closeEvent(QCloseEvent* event)
{
    m_timer1.stop();
    event->accept();
    emit closed();
}
