/*
 * Shows the small log notice and takes it from a neutral LED to green or red. showNotice()
 * displays it and starts the timer that closes and thereby deletes it; showResult() or Escape then
 * sets the LED and replaces the hint. The hint text is also the state: once it is replaced, Escape
 * does nothing more. Waiting goes through m_waiter, by default a nested event loop, so keys and
 * timers are still served meanwhile.
 */
#include "clock/FrmSplash.h"

#include "widgets/ProgramIcon.h"
#include "platform/gui/WindowHints.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

namespace {

// keyPressEvent compares the label with this text, so the label must show exactly this for Escape
// to work.
const QString kEscapeHint = QStringLiteral("Deaktivieren mit ESC");

// Places and sizes are given in twips.
QRect twips(int left, int top, int width, int height)
{
    // 15 twips make one pixel at 96 dpi: the LED's 810, 540, 150, 150 becomes a 10 pixel square at
    // 54, 36.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

void defaultWait(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

FrmSplash::FrmSplash(std::function<void()> onEscape, Waiter waiter, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_onEscape(std::move(onEscape)), m_waiter(waiter ? std::move(waiter) : Waiter(defaultWait)),
      m_picLogo(new QLabel(this)), m_label2(new QLabel(QStringLiteral("Kalotrix"), this)),
      m_imageLed(new QLabel(this)), m_label1(new QLabel(kEscapeHint, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kalotrix"));
    setFixedSize(3135 / 15, 915 / 15);
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0xf4, 0xf4, 0xf4)));

    m_picLogo->setGeometry(twips(135, 225, 540, 540));
    m_picLogo->setPixmap(ProgramIcon::pixmap(m_picLogo->width()));
    QFont title = font();
    title.setPointSizeF(12);
    title.setBold(true);
    m_label2->setFont(title);
    m_label2->setGeometry(twips(810, 135, 2280, 285));
    m_imageLed->setGeometry(twips(810, 540, 150, 150));
    QFont hint = font();
    hint.setPointSizeF(9.75);
    m_label1->setFont(hint);
    m_label1->move(1035 / 15, 495 / 15 - 3);
    m_label1->adjustSize();
    setLed(Led::Neutral);

    // On a 1920 x 1080 screen at the origin the centres are 959, 539 and 104, 30, which puts the
    // window at 855, 509. Without a screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    m_timerExit.setSingleShot(true);
    m_timerExit.setInterval(4000);
    connect(&m_timerExit, &QTimer::timeout, this, &QWidget::close);
}

QPixmap FrmSplash::ledPicture(Led led, int size)
{
    QColor base;
    switch (led) {
    case Led::Neutral:
        base = QColor(0x9a, 0x9a, 0x9a);
        break;
    case Led::Green:
        base = QColor(0x2e, 0xc2, 0x4a);
        break;
    case Led::Red:
        base = QColor(0xe0, 0x30, 0x2a);
        break;
    }
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The light centre sits up and left of the middle, which makes the disc look like a lit bulb.
    QRadialGradient g(size * 0.35, size * 0.35, size * 0.7);
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(1, base.darker(130));
    p.setBrush(g);
    p.setPen(QPen(base.darker(180), 1));
    // Half a pixel inside the pixmap, so the one pixel outline is not clipped at the edges.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return pm;
}

void FrmSplash::setLed(Led led)
{
    m_led = led;
    m_imageLed->setPixmap(ledPicture(led, m_imageLed->width()));
}

void FrmSplash::showNotice()
{
    show();
    WindowHints::keepOffTaskbar(this);
    raise();
    // Escape reaches keyPressEvent only while this window has the keyboard focus.
    activateWindow();
    m_timerExit.start();
}

void FrmSplash::waitSeconds(int seconds)
{
    m_waiter(seconds);
}

void FrmSplash::showResult(bool opened)
{
    setLed(opened ? Led::Green : Led::Red);
    m_label1->setText(opened ? QStringLiteral("Logfunktion aktiviert") : QStringLiteral("Logfunktion deaktiviert"));
    m_label1->adjustSize();
    // Paints at once, so the result shows even if the caller goes on without returning to the
    // event loop.
    repaint();
}

void FrmSplash::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only while the day's entry is not yet opened.
    if (m_label1->text() != kEscapeHint)
        return;
    // The text changes before the handler and the wait: events run during the wait, and a second
    // Escape then finds another text and returns without calling the handler again.
    setLed(Led::Red);
    m_label1->setText(QStringLiteral("Logfunktion deaktiviert"));
    m_label1->adjustSize();
    repaint();
    if (m_onEscape)
        m_onEscape();
    m_waiter(2);
}

void FrmSplash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The fixed dialog frame.
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // One less in width and height, because drawRect with a one pixel pen reaches a pixel beyond
    // the rectangle's size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
}
