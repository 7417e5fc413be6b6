/*
 * Gives small tool windows their common look, menu and docking beside the clock. A derived
 * constructor adds its labels, fields and bars and then calls Load(), which styles the window and
 * starts the timer; the first DockStep() places it and shows it. Later ticks keep it beside the
 * clock, and an event filter on the clock passes on new skins. Closing or destroying the window
 * runs unload(), which ends all this and sets the shared form state to 0.
 */
#include "dialogs/SatelliteWindow.h"

#include "clock/FrmMain.h"
#include "core/DesktopPlacement.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/WindowHints.h"
#include "widgets/ColorValue.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

// Positions and design sizes are given in twips and divided by this; the division is in whole
// numbers and drops remainders.
constexpr int kTwips = DesktopPlacement::TwipsPerPixel;

// The info background of the system, behind the value fields.
constexpr std::uint32_t FieldBackground = 0x80000018u;
// The text colour when FontColor holds no number.
constexpr qint64 DefaultFontColor = -2147483624LL;

// Field and spin bar sizes in pixels: the bar is a little wider than the
// design's so that its arrows can be hit.
constexpr QSize FieldSize(420 / kTwips, 285 / kTwips);
constexpr QSize SpinSize(12, 285 / kTwips);
// The window's text size, as the clock's.
constexpr qreal FontPoints = 8.25;
// Labels wider than this would reach into the rounded corners.
constexpr int MaxLabelWidth = 80;

} // namespace

SatelliteWindow::SatelliteWindow(QWidget& clock, WorkdayState& state, std::uint8_t& formState, int helpTopic,
                                 const QString& menuName, const QString& menuTitle)
    : QWidget(&clock, Qt::Tool | Qt::FramelessWindowHint), m_state(state), m_clock(clock),
      m_formState(formState), m_helpTopic(helpTopic), m_menu(menuTitle, this)
{
    setFixedSize(DesignWidth / kTwips, DesignHeight / kTwips);
    QFont windowFont = font();
    windowFont.setPointSizeF(FontPoints);
    setFont(windowFont);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // A plain colour that stands until TakeSkin() puts the clock's brush in its place.
    pal.setColor(QPalette::Window, ColorValue::toColor(0x00FF8080u, pal));
    setPalette(pal);

    m_menu.setObjectName(menuName);
    const auto add = [this](const QString& name, const QString& text) {
        QAction* a = m_menu.addAction(text);
        a->setObjectName(name);
        return a;
    };
    // The lambda calls the pure virtual MnuOK() only when the entry is chosen, by which time the
    // derived class is complete.
    connect(add(QStringLiteral("MnuOK"), QStringLiteral("OK")), &QAction::triggered, this,
            [this] { MnuOK(); });
    connect(add(QStringLiteral("MnuAbbrechen"), QStringLiteral("Abbrechen")), &QAction::triggered, this,
            &QWidget::close);
    m_menu.addSeparator()->setObjectName(QStringLiteral("MnuTrenn1"));
    connect(add(QStringLiteral("MnuHilfe"), QStringLiteral("Hilfe")), &QAction::triggered, this,
            [this] { Launcher::showHelp(m_helpTopic, this); });

    // One millisecond makes the first docking follow almost at once; DockStep() then sets the
    // regular interval.
    m_timer1.setInterval(1);
    connect(&m_timer1, &QTimer::timeout, this, &SatelliteWindow::DockStep);
    // A new skin on the clock reaches this window too.
    m_clock.installEventFilter(this);
}

SatelliteWindow::~SatelliteWindow()
{
    // A window discarded without closing still frees its place.
    if (!m_unloaded)
        unload();
}

QAction* SatelliteWindow::action(const QString& name) const
{
    return m_menu.findChild<QAction*>(name);
}

// Call this after all labels are added, as the size and colour steps run over m_labels. The flag
// is set while the window is still hidden, because changing window flags hides a visible one.
void SatelliteWindow::Load()
{
    m_formState = 1;
    m_timer1.start();
    if (m_state.OnTop == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    fitLabels();
    TakeSkin();
    ChangeFontColor();
    ApplyShape();
}

void SatelliteWindow::fitLabels()
{
    // A wide system font is made smaller rather than cut off by the outline,
    // one size for all labels.
    QFont f = font();
    f.setBold(true);
    const auto fits = [this, &f] {
        for (const QLabel* label : m_labels)
            if (QFontMetrics(f).horizontalAdvance(label->text()) > MaxLabelWidth)
                return false;
        return true;
    };
    // From 8.25 points the size falls by 0.25 until every label fits, and stops at 6 after at most
    // nine steps, even if a text is still too wide.
    while (!fits() && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    for (QLabel* label : m_labels) {
        label->setFont(f);
        label->adjustSize();
    }
}

QLabel* SatelliteWindow::addLabel(const QString& name, const QString& text, int leftTwips, int topTwips)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->adjustSize();
    label->move(leftTwips / kTwips, topTwips / kTwips);
    // The filter and the list belong together: eventFilter() handles mouse events only for listed
    // labels, and the list also drives font size and colour.
    label->installEventFilter(this);
    m_labels << label;
    return label;
}

ValueField* SatelliteWindow::addField(const QString& name, int leftTwips, int topTwips)
{
    auto* field = new ValueField(this);
    field->setObjectName(name);
    field->setGeometry(QRect(QPoint(leftTwips / kTwips, topTwips / kTwips), FieldSize));
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, ColorValue::toColor(FieldBackground, pal));
    // The tooltip text colour is the partner of the info background, so the value stays readable
    // in the system's colour scheme.
    pal.setColor(QPalette::Text, pal.color(QPalette::Active, QPalette::ToolTipText));
    field->setPalette(pal);
    return field;
}

SpinBar* SatelliteWindow::addSpinBar(const QString& name, int leftTwips, int topTwips, int max)
{
    auto* bar = new SpinBar(this);
    bar->setObjectName(name);
    // The range includes max, so a caller that wants values to wrap passes one more than the last
    // valid value.
    bar->setRange(0, max);
    bar->setGeometry(QRect(QPoint(leftTwips / kTwips, topTwips / kTwips), SpinSize));
    return bar;
}

void SatelliteWindow::DockStep()
{
    m_timer1.setInterval(DockInterval);
    const QScreen* screen = m_clock.screen() ? m_clock.screen() : QGuiApplication::primaryScreen();
    if (m_clock.isVisible()) {
        const QRect clock = m_clock.frameGeometry();
        const QRect desk = screen->geometry();
        // Near the right edge it goes left of the clock, by the clock's width.
        const bool passesEdge = clock.x() + clock.width() + width() > desk.x() + desk.width();
        // With a desk ending at 1920 and both windows 100 wide, a clock at 1700 ends the pair at
        // 1900 and this window goes to 1800. A clock at 1750 would end it at 1950, so it goes to
        // 1650.
        move(passesEdge ? clock.x() - clock.width() : clock.x() + clock.width(), clock.y());
    } else {
        m_workArea = screen->availableGeometry();
        const QRect& area = m_workArea;
        move(area.x() + area.width() - width(), area.y() + area.height() - height());
    }
    // Shown only after the move, so it appears in its place. State 2 keeps later ticks from
    // showing it again if something else hides it.
    if (m_formState == 1 && !isVisible()) {
        show();
        m_formState = 2;
    }
}

void SatelliteWindow::ChangeFontColor()
{
    bool ok = false;
    // The colour is stored as a signed decimal text, and the cast keeps its low 32 bits:
    // -2147483624 becomes 0x80000018. Text that is no number falls back to the default.
    const qint64 stored = m_state.FontColor.toLongLong(&ok);
    const QColor color =
        ColorValue::toColor(static_cast<std::uint32_t>(ok ? stored : DefaultFontColor), palette());
    for (QLabel* label : m_labels) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
}

void SatelliteWindow::TakeSkin()
{
    QPalette pal = palette();
    // Only the Window brush is taken over; the other palette colours stay this window's own.
    pal.setBrush(QPalette::Window, m_clock.palette().brush(QPalette::Window));
    setPalette(pal);
}

void SatelliteWindow::ApplyShape()
{
    FrmMain::SetWindowShape(this, m_state.Cube == 1);
}

void SatelliteWindow::showMenu(const QPoint& globalPos)
{
    m_menu.popup(globalPos);
}

void SatelliteWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a drag on the window's release, whichever button it was.
    m_drag.release();
    if (event->button() == Qt::RightButton) {
        showMenu(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool SatelliteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_clock) {
        if (event->type() == QEvent::PaletteChange)
            TakeSkin();
        // The clock is only watched; false lets it handle its own events as usual.
        return false;
    }
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Events other than mouse events, and objects other than the listed labels, take the normal
    // way.
    if (!mouse || !m_labels.contains(qobject_cast<QLabel*>(watched)))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            showMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == Qt::LeftButton && m_labelsDrag) {
            m_drag.press(*mouse);
            return true;
        }
        break;
    case QEvent::MouseMove:
        // The move is swallowed only when the drag has used it.
        if (m_drag.move(*mouse))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // Swallowed, because a label passes an unused release to its parent, where
        // mouseReleaseEvent() would open the menu a second time.
        if (mouse->button() == Qt::RightButton)
            return true; // the menu opened on the press
        m_drag.release();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SatelliteWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WindowHints::keepOffTaskbar(this);
}

void SatelliteWindow::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

// Runs on each close and, for a window never closed, from the destructor. Stopping the timer keeps
// DockStep() from moving or showing the closed window, and removing the filter ends the updates
// from the clock.
void SatelliteWindow::unload()
{
    m_unloaded = true;
    m_timer1.stop();
    m_formState = 0;
    m_clock.removeEventFilter(this);
}
