/*
 * Draws the desktop clock, keeps its one-second beat and turns menu choices into changes of the
 * shared WorkdayState, saved settings or signals to the owner. startTimers arms a single-shot
 * timer that calls the given ClockTick and then arms itself again for the next second; the time
 * and the remaining work come in through the ClockFace methods. The menu is built once in the
 * constructor, and ConfigurePopUp brings its entries up to date before each opening. Positions
 * enter and leave in twips, while Qt works in pixels.
 */
#include "clock/FrmMain.h"

#include "core/Clock.h"
#include "core/ClockTick.h"
#include "core/DesktopPlacement.h"
#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/WindowHints.h"
#include "timelog/LogWriter.h"
#include "widgets/ColorValue.h"
#include "widgets/OpenWindows.h"
#include "widgets/ProBar.h"
#include "widgets/ProgramIcon.h"
#include "widgets/XProgBar.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kTwips = DesktopPlacement::TwipsPerPixel;
// The background without a skin.
constexpr std::uint32_t PlainBackground = 0x00FF8080u;

// Divides each value on its own and drops the fraction. At 15 twips to the pixel, a left of 637
// becomes 42 and a width of 330 becomes 22.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(KALOTRIX_VERSION_MAJOR)
        .arg(KALOTRIX_VERSION_MINOR)
        .arg(KALOTRIX_VERSION_PATCH);
}

QLabel* clockLabel(QWidget* parent, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    label->setFont(f);
    // Drags and the menu belong to the window beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The maximum is 24 for hours and 60 for minutes and seconds, so hour 23 or second 59 leaves the
// bar just short of full.
XProgBar* clockBar(QWidget* parent, const QRect& geometry, std::uint32_t barColor, int max)
{
    auto* bar = new XProgBar(parent);
    bar->setGeometry(geometry);
    bar->loadLayout({{QStringLiteral("BackColor"), 65535u},
                     {QStringLiteral("BarColor"), barColor},
                     {QStringLiteral("Vertical"), true},
                     {QStringLiteral("Max"), max},
                     {QStringLiteral("Value"), 0}});
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    return bar;
}

} // namespace

// The labels and bars have this window as parent, which deletes them. m_mnuPopup has the same
// parent but is a member: it is destroyed before the QWidget base and leaves the list of children
// by itself, so it is not deleted twice.
FrmMain::FrmMain(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_s(services),
      m_lblWochentag(clockLabel(this, twips(637, 45, 330, 195), QStringLiteral("WO"))),
      m_progBarFeierabend(new ProBar(this)),
      m_progBarHour(clockBar(this, twips(270, 540, 195, 645), 255u, 24)),
      m_progBarMinute(clockBar(this, twips(720, 540, 195, 780), 16711935u, 60)),
      m_progBarSecond(clockBar(this, twips(1125, 540, 195, 645), 65280u, 60)),
      m_lblStunde(clockLabel(this, twips(270, 1215, 195, 195), QString())),
      m_lblMinute(clockLabel(this, twips(720, 1350, 195, 195), QString())),
      m_lblSekunde(clockLabel(this, twips(1125, 1215, 195, 195), QString())), m_mnuPopup(this)
{
    setWindowTitle(QStringLiteral("Kalotrix"));
    // Painted once the event loop runs: a frameless tool window shows no icon,
    // the dialogs it owns inherit it, and the clock is on the screen sooner.
    QTimer::singleShot(0, this, [this] { setWindowIcon(ProgramIcon::icon()); });
    setFixedSize(DesignWidth / kTwips, DesignHeight / kTwips);
    // The background is filled from the palette's Window role; setSkin later swaps the colour
    // there for a picture and back.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorValue::toColor(PlainBackground, pal));
    setPalette(pal);
    moveToTwips(QPoint(DesignLeft, DesignTop));

    m_progBarFeierabend->setGeometry(twips(270, 270, 1050, 240));
    m_progBarFeierabend->loadLayout({{QStringLiteral("BackColor"), 65535u},
                                     {QStringLiteral("BorderStyle"), 1},
                                     {QStringLiteral("Caption"), QStringLiteral("ProBar1")}});
    m_progBarFeierabend->setCaption(QStringLiteral("Kalotrix "));

    // The signal carries no number that is used here: the bar reads PlannedMinutes from the shared
    // state, which must therefore be up to date before the model emits.
    connect(&m_s.model, &WorkdayModel::plannedEndChanged, this,
            [this] { m_progBarFeierabend->setMaxValue(float(m_s.state.PlannedMinutes)); });

    buildMenu();
    // Needs the fixed size set above, because the mask is cut from the window's current width and
    // height.
    SetWindowShape(this, m_s.state.Cube == 1);

    // Single-shot, because scheduleTick works out each delay anew from the clock; a fixed interval
    // would drift away from the wall-clock second. The precise type matters too: a coarse timer
    // may be off by 5 percent, about 50 ms here, and could fire before the second has changed.
    m_timer1.setSingleShot(true);
    m_timer1.setTimerType(Qt::PreciseTimer);
    m_timer4.setInterval(60000);
    connect(&m_timer4, &QTimer::timeout, &m_s.log, &LogWriter::CountMinute);

    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // A screen that comes or goes can change where the window belongs. Clearing m_placed makes the
    // next keepOnDesktop do its full check even if the window has not moved.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        m_placed = false;
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { m_placed = false; });
}

void FrmMain::watchScreen(QScreen* screen)
{
    const auto replace = [this] { m_placed = false; };
    // Qt drops these connections when either the screen or this window is destroyed, so a removed
    // screen needs no disconnect.
    connect(screen, &QScreen::availableGeometryChanged, this, replace);
    connect(screen, &QScreen::geometryChanged, this, replace);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, replace);
}

// The object name, not the caption, is the key by which action finds an entry, so it must be
// unique in the whole menu. Captions may change: those of MnuWecker and MnuArbeitszeit are
// rewritten at each opening.
QAction* FrmMain::addAction(QMenu* menu, const QString& name, const QString& caption, bool checkable)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

QAction* FrmMain::action(const QString& name) const
{
    // The search goes down into the submenus, which are children of m_mnuPopup, so MnuRund is
    // found as well as MnuOnTop. An unknown name gives null, and ConfigurePopUp uses the result
    // unchecked: a name changed in buildMenu must be changed there too.
    return m_mnuPopup.findChild<QAction*>(name);
}

// Called once, from the constructor. Qt flips a checkable entry by itself when it is chosen; the
// handlers change the state or the settings and leave the tick alone, since ConfigurePopUp sets it
// again before the next opening.
void FrmMain::buildMenu()
{
    m_mnuName = m_mnuPopup.addMenu(QStringLiteral("Kalotrix ") + versionText());
    m_mnuName->menuAction()->setObjectName(QStringLiteral("MnuName"));
    connect(addAction(m_mnuName, QStringLiteral("MnuInfo"), QStringLiteral("Über Kalotrix...")),
            &QAction::triggered, this, [this] {
                // A text wider than the title, so that the box does not cut "Über Kalotrix".
                QMessageBox::information(this, QStringLiteral("Über Kalotrix"),
                                         QStringLiteral("Kalotrix ") + versionText() +
                                             QStringLiteral("\n\nDie Uhr, die bis zum Feierabend zählt.\n"
                                                            "Lizenz: GNU GPL 3 oder später"));
            });
    connect(addAction(m_mnuName, QStringLiteral("MnuHilfe"), QStringLiteral("Hilfe...")), &QAction::triggered,
            this, [this] { Launcher::showHelp(10, this); });
    m_mnuName->addSeparator()->setObjectName(QStringLiteral("MnuTrenn1"));
    connect(addAction(m_mnuName, QStringLiteral("MnuHomepage"), QStringLiteral("Homepage")),
            &QAction::triggered, this,
            [this] { Launcher::openUrl(m_s.settings.readText(SettingsKeys::Homepage)); });
    // Connected signal to signal: the clock opens no dialog for such entries and leaves that to
    // whoever listens.
    connect(addAction(m_mnuName, QStringLiteral("MnuInternetUpdate"), QStringLiteral("Update (Internet)...")),
            &QAction::triggered, this, &FrmMain::internetUpdateRequested);
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn2"));
    connect(
        addAction(&m_mnuPopup, QStringLiteral("MnuAssistent"), QStringLiteral("Konfigurationsassistent...")),
        &QAction::triggered, this, &FrmMain::wizardRequested);
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn3"));
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuNoBreak"), QStringLiteral("Heute keine Pause"), true),
            &QAction::triggered, this, [this] { m_s.model.ToggleNoBreak(); });
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuWriteLogfile"),
                      QStringLiteral("Logfunktion aktivieren"), true),
            &QAction::triggered, this, [this] { m_s.log.ToggleLogFunction(); });
    // The path is asked for at the click, not when the menu is built, so a log file switched since
    // start-up is the one analysed.
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuLogfile"), QStringLiteral("Logdatei auswerten...")),
            &QAction::triggered, this, [this] { emit analysisRequested(m_s.log.logFilePath()); });
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn4"));
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuWallpaper"), QStringLiteral("Skin...")),
            &QAction::triggered, this, &FrmMain::skinGalleryRequested);
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuSchriftfarbe"), QStringLiteral("Schriftfarbe...")),
            &QAction::triggered, this, &FrmMain::MnuSchriftfarbe);
    m_mnuFenster = m_mnuPopup.addMenu(QStringLiteral("Fensterform"));
    m_mnuFenster->menuAction()->setObjectName(QStringLiteral("MnuFenster"));
    // No action group ties the two shapes together; ConfigurePopUp ticks exactly one of them,
    // depending on whether Cube is 0.
    connect(addAction(m_mnuFenster, QStringLiteral("MnuRund"), QStringLiteral("Rund"), true),
            &QAction::triggered, this, [this] { MnuShape(false); });
    connect(addAction(m_mnuFenster, QStringLiteral("MnuRechteckig"), QStringLiteral("Rechteckig"), true),
            &QAction::triggered, this, [this] { MnuShape(true); });
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn5"));
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuWecker"), QStringLiteral("Wecker..."), true),
            &QAction::triggered, this, &FrmMain::alarmMenuTriggered);
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuArbeitszeit"), QStringLiteral("Arbeitszeit...")),
            &QAction::triggered, this, &FrmMain::workingHoursMenuTriggered);
    connect(
        addAction(&m_mnuPopup, QStringLiteral("MnuErweitert"), QStringLiteral("Erweiterte Einstellungen...")),
        &QAction::triggered, this, &FrmMain::advancedSettingsRequested);
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuAbwesenheiten"), QStringLiteral("Abwesenheiten...")),
            &QAction::triggered, this, &FrmMain::absencesRequested);
    // The flextime balance, shown only while it is kept; a line to read, not a command.
    QAction* flexTime = addAction(&m_mnuPopup, QStringLiteral("MnuGleitzeit"), QString());
    flexTime->setEnabled(false);
    flexTime->setVisible(false);
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn6"));
    connect(
        addAction(&m_mnuPopup, QStringLiteral("MnuAutomatic"), QStringLiteral("Beim Anmelden starten"), true),
        &QAction::triggered, this, [this] { m_s.autostart.toggle(); });
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuOnTop"), QStringLiteral("Immer im Vordergrund"), true),
            &QAction::triggered, this, &FrmMain::MnuOnTop);
    connect(
        addAction(&m_mnuPopup, QStringLiteral("MnuMeldung"), QStringLiteral("Meldung bei Feierabend"), true),
        &QAction::triggered, this, [this] { MnuToggle(SettingsKeys::Meldung, m_s.state.Meldung); });
    connect(
        addAction(&m_mnuPopup, QStringLiteral("MnuSignal"), QStringLiteral("Signalton bei Feierabend"), true),
        &QAction::triggered, this, [this] { MnuToggle(SettingsKeys::Signal, m_s.state.Signal); });
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuDesktopWP"),
                      QStringLiteral("Hintergrundbild bei Feierabend"), true),
            &QAction::triggered, this, &FrmMain::desktopWallpaperMenuTriggered);
    // The program wires the update switches; the local one shows only when
    // start-up finds the update folder.
    addAction(&m_mnuPopup, QStringLiteral("MnuAutoUpdate"), QStringLiteral("Automatisches Update (lokal)"),
              true)
        ->setVisible(false);
    addAction(&m_mnuPopup, QStringLiteral("MnuAutoInternetUpdate"),
              QStringLiteral("Automatisches Update (Internet)"), true);
    m_mnuPopup.addSeparator()->setObjectName(QStringLiteral("MnuTrenn7"));
    connect(addAction(&m_mnuPopup, QStringLiteral("MnuBeenden"), QStringLiteral("Beenden")),
            &QAction::triggered, this, &FrmMain::quitRequested);
}

void FrmMain::ConfigurePopUp(const QPoint& globalPos)
{
    const WorkdayState& st = m_s.state;
    action(QStringLiteral("MnuMeldung"))->setChecked(st.Meldung != 0);
    action(QStringLiteral("MnuOnTop"))->setChecked(st.OnTop != 0);
    action(QStringLiteral("MnuSignal"))->setChecked(st.Signal != 0);
    action(QStringLiteral("MnuDesktopWP"))->setChecked(st.DesktopWP != 0);
    action(QStringLiteral("MnuNoBreak"))->setChecked(st.NoBreak == 1);
    action(QStringLiteral("MnuWecker"))->setChecked(st.AlarmEnabled != 0);
    const auto two = GermanCalendar::twoDigits;
    action(QStringLiteral("MnuWecker"))
        ->setText(QStringLiteral("Wecker: ") + two(st.AlarmStunden) + u':' + two(st.AlarmMinuten) +
                  QStringLiteral("..."));
    action(QStringLiteral("MnuArbeitszeit"))
        ->setText(QStringLiteral("Arbeitszeit: ") + two(st.AbStunden) + u':' + two(st.AbMinuten) +
                  QStringLiteral(" - ") + two(st.AeStunden) + u':' + two(st.AeMinuten) +
                  QStringLiteral("..."));
    QAction* flexTime = action(QStringLiteral("MnuGleitzeit"));
    flexTime->setText(st.FlexTimeText);
    flexTime->setVisible(!st.FlexTimeText.isEmpty());
    const OpenWindows& open = m_s.windows;
    const bool wizard = open.WizardOpen != 0;
    // An open wizard greys four entries: this one, MnuLogfile, MnuWriteLogfile and MnuAutomatic.
    // An open analysis greys just the first two.
    action(QStringLiteral("MnuAssistent"))->setEnabled(!wizard && open.AnalysisOpen == 0);
    action(QStringLiteral("MnuLogfile"))->setEnabled(!wizard && open.AnalysisOpen == 0);
    action(QStringLiteral("MnuInternetUpdate"))->setEnabled(open.UpdateDialogOpen == 0);
    QAction* log = action(QStringLiteral("MnuWriteLogfile"));
    log->setEnabled(!wizard);
    QAction* automatic = action(QStringLiteral("MnuAutomatic"));
    automatic->setEnabled(!wizard);
    // This tick and that of MnuWriteLogfile are read from the autostart and the settings store at
    // each opening, not from the shared state as those above.
    automatic->setChecked(m_s.autostart.CheckAutoStart());
    log->setChecked(m_s.settings.read(SettingsKeys::LogMode) != 0);
    action(QStringLiteral("MnuRund"))->setChecked(st.Cube == 0);
    action(QStringLiteral("MnuRechteckig"))->setChecked(st.Cube != 0);
    // Comes after the entries above are set and before the menu is shown, so a directly connected
    // slot can still overrule them.
    emit menuAboutToShow();
    activateWindow();
    // popup does not wait for a choice; the handlers connected in buildMenu run later from the
    // event loop.
    m_mnuPopup.popup(globalPos);
}

void FrmMain::Vordergrund()
{
    show();
    raise();
    activateWindow();
}

void FrmMain::loadOnTop()
{
    // Any stored value but 1 counts as off, so a 2 becomes 0. applyOnTop tests for exactly 1 and
    // the menu for non-zero; limiting the field to 0 and 1 keeps the two in agreement.
    m_s.state.OnTop = m_s.settings.read(SettingsKeys::OnTop) == 1 ? 1 : 0;
    applyOnTop();
}

void FrmMain::loadNoticeSwitches()
{
    m_s.state.Meldung = m_s.settings.read(SettingsKeys::Meldung);
    m_s.state.Signal = m_s.settings.read(SettingsKeys::Signal);
}

void FrmMain::loadShape()
{
    m_s.state.Cube = m_s.settings.read(SettingsKeys::Cube);
    SetWindowShape(this, m_s.state.Cube == 1);
}

void FrmMain::loadFontColor()
{
    // The state keeps the colour as decimal text, which ChangeFontColor parses again. That call
    // also emits fontColorChanged, so a listener connected later misses this first colour.
    m_s.state.FontColor = QString::number(m_s.settings.read(SettingsKeys::FontColor));
    ChangeFontColor();
}

void FrmMain::applyOnTop()
{
    const bool onTop = m_s.state.OnTop == 1;
    // Changing a window flag hides the window, so an unchanged choice stops here and spares a
    // visible clock the flicker.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Must be read before the flag changes, because setWindowFlag hides the window. The outline
    // and taskbar hint are applied again while it is hidden, then show brings it back; a clock
    // that was not visible before stays hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    SetWindowShape(this, m_s.state.Cube == 1);
    if (visible)
        show();
}

void FrmMain::setSkin(const QPixmap& skin)
{
    // The window's background brush: labels are transparent over it, and the
    // satellite windows take it from here.
    QPalette pal = palette();
    // setColor replaces the whole brush, so a picture set earlier is gone. The change is made on a
    // copy of the palette and takes effect with setPalette.
    if (skin.isNull())
        pal.setColor(QPalette::Window, ColorValue::toColor(PlainBackground, pal));
    else
        pal.setBrush(QPalette::Window, QBrush(skin));
    setPalette(pal);
    m_hasSkin = !skin.isNull();
}

void FrmMain::MnuOnTop()
{
    // The state has to change first, because applyOnTop takes the new choice from it and not from
    // a parameter.
    m_s.state.OnTop = m_s.state.OnTop ? 0 : 1;
    applyOnTop();
    m_s.settings.SaveSwitch(SettingsKeys::OnTop, m_s.state.OnTop);
}

// The field is a reference into the shared state, so its readers see the flip at once. Any
// non-zero value counts as on and turns to 0. Key and field must be the same pair that
// loadNoticeSwitches reads, or the choice is lost at the next start.
void FrmMain::MnuToggle(const QString& key, std::uint8_t& field)
{
    field = field ? 0 : 1;
    m_s.settings.SaveSwitch(key, field);
}

void FrmMain::MnuShape(bool rectangular)
{
    m_s.state.Cube = rectangular ? 1 : 0;
    m_s.settings.SaveSwitch(SettingsKeys::Cube, rectangular);
    SetWindowShape(this, rectangular);
    // Sent even if the chosen shape was already in use, so listeners must cope with a repeat.
    emit shapeChanged(rectangular);
}

void FrmMain::MnuSchriftfarbe()
{
    // The text may hold a negative number; the cast keeps its low 32 bits, so -1 becomes
    // 0xFFFFFFFF.
    const std::uint32_t current = static_cast<std::uint32_t>(m_s.state.FontColor.toLongLong());
    QColorDialog dialog(ColorValue::toColor(current, palette()), this);
    dialog.setWindowTitle(QStringLiteral("Schriftfarbe"));
    // exec runs its own event loop, so the clock goes on ticking while the dialog is open.
    if (dialog.exec() != QDialog::Accepted)
        return; // a cancelled dialog changes nothing
    // Stored as a signed number: a value with the top bit set is saved with a minus sign, and the
    // cast to unsigned on reading restores the same bits.
    const auto value = static_cast<std::int32_t>(ColorValue::fromColor(dialog.selectedColor()));
    m_s.state.FontColor = QString::number(value);
    m_s.settings.Save(SettingsKeys::FontColor, m_s.state.FontColor);
    ChangeFontColor();
}

void FrmMain::ChangeFontColor()
{
    bool ok = false;
    const qint64 stored = m_s.state.FontColor.toLongLong(&ok);
    // Text that is not a number, empty text included, falls back to -2147483624. As 32 unsigned
    // bits that is 0x80000018, the form handed to toColor.
    const auto value = static_cast<std::uint32_t>(ok ? stored : -2147483624LL);
    const QColor color = ColorValue::toColor(value, palette());
    for (QLabel* label : {m_lblWochentag, m_lblStunde, m_lblMinute, m_lblSekunde}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
    emit fontColorChanged(color);
}

void FrmMain::SetWindowShape(QWidget* window, bool rectangular)
{
    // Corner diameter in pixels, halved below to a radius of 10 or 50. On a window of 115 by 107
    // pixels, a radius of 50 leaves straight edges of only 15 and 7, which looks almost round.
    const int diameter = rectangular ? 20 : 100;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, window->width(), window->height()), diameter / 2.0, diameter / 2.0);
    // The mask fits the size at this moment, so a window that is resized needs another call. Parts
    // outside it are neither visible nor open to the mouse.
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    WindowHints::keepOffTaskbar(window);
}

QPoint FrmMain::positionTwips() const
{
    return pos() * kTwips;
}

void FrmMain::moveToTwips(const QPoint& p)
{
    // Whole-number division drops what is less than a pixel: at 15 twips to the pixel, 7265 lands
    // on pixel 484, which positionTwips reports as 7260. A place that came from positionTwips
    // returns to the same pixel.
    move(p.x() / kTwips, p.y() / kTwips);
}

void FrmMain::startTimers(ClockTick& tick)
{
    // Only the address is kept, so the ClockTick must live for as long as the timers run.
    m_tick = &tick;
    // Removes the connection of an earlier start; without this, a second call would run the tick
    // twice at each timeout.
    disconnect(&m_timer1, nullptr, this, nullptr);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        m_tick->Tick();
        // Armed after Tick has returned, so a slow tick delays the next one instead of piling up
        // timeouts behind it.
        scheduleTick();
    });
    m_timer1.start(1); // the first tick comes at once
    m_timer4.start();
}

void FrmMain::stopTimers()
{
    // Also cancels a single shot still pending. startTimers can set the clock going again.
    m_timer1.stop();
    m_timer4.stop();
}

void FrmMain::scheduleTick()
{
    // Just after the next wall-clock second, so that the seconds shown never lag.
    const int msec = m_s.clock.now().time().msec();
    // At 250 ms into a second the delay is 752 ms, which ends 2 ms after the next one begins. The
    // result lies between 3 ms, at 999, and 1002 ms, at 0, so the timer is not started with zero
    // or a negative delay.
    m_timer1.start(1000 - msec + 2);
}

void FrmMain::showTime(int hour, int minute, int second, const QString& weekday)
{
    // Only what changed: once a second that is the second's label and bar.
    const auto two = GermanCalendar::twoDigits;
    // The remembered values begin at -1, which no real time matches, so the first call fills all
    // labels and bars. From 10:59:59 to 11:00:00 all three parts change; from 10:59:58 to 10:59:59
    // just the second does.
    if (hour != m_shownHour) {
        m_shownHour = hour;
        m_lblStunde->setText(two(hour));
        m_progBarHour->setValue(hour);
    }
    if (minute != m_shownMinute) {
        m_shownMinute = minute;
        m_lblMinute->setText(two(minute));
        m_progBarMinute->setValue(minute);
    }
    if (second != m_shownSecond) {
        m_shownSecond = second;
        m_lblSekunde->setText(two(second));
        m_progBarSecond->setValue(second);
    }
    m_lblWochentag->setText(weekday); // QLabel ignores the same text
}

void FrmMain::showRemaining(const WorkdayModel::Remaining& remaining)
{
    m_progBarFeierabend->setValue(float(remaining.value));
    // A caption redraws the bar: only when it changes, once a minute.
    if (m_progBarFeierabend->Caption() != remaining.caption)
        m_progBarFeierabend->setCaption(remaining.caption);
    // Unlike the caption, this goes out on each call, even with unchanged text.
    emit trayTextChanged(remaining.trayText);
}

void FrmMain::keepOnDesktop()
{
    // Only after the window moved or a screen changed; the screens' signals
    // say when, so that an idle tick reads no work area.
    const QRect frame = frameGeometry();
    // Both conditions are needed: the frame shows that the window itself was moved, m_placed that
    // a screen changed beneath a window that stayed put.
    if (m_placed && frame == m_placedFrame)
        return;
    // The screen that holds the window's middle; one it was dragged off
    // entirely still belongs to the screen it was on.
    const QScreen* scr = QGuiApplication::screenAt(frame.center());
    if (!scr)
        scr = screen();
    if (!scr)
        return;
    m_workArea = scr->availableGeometry();
    // A reported 96 dpi counts as small fonts and 120 does not; the extra half leaves room for a
    // fraction in the reported value.
    const bool smallFonts = scr->logicalDotsPerInch() <= 96.5;
    // The units are mixed on purpose in the call below: the frame goes in as twips, the work area
    // and screen as pixels, and the answer comes back in twips.
    const QRect inTwips(frame.x() * kTwips, frame.y() * kTwips, frame.width() * kTwips,
                        frame.height() * kTwips);
    const QPoint target = DesktopPlacement::keepOnDesktop(inTwips, m_workArea, scr->geometry(), smallFonts);
    // Dividing a QPoint rounds to the nearest pixel, where moveToTwips cuts off: at 15 twips to
    // the pixel, 7270 gives 485 here and 484 there.
    if (target != inTwips.topLeft())
        move(target / kTwips);
    // Read again after the move, so that the correction made here does not look like a new move at
    // the next tick.
    m_placedFrame = frameGeometry();
    m_placed = true;
}

void FrmMain::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Presses on the labels and bars arrive here as well, since those let the mouse through,
        // so the clock can be dragged by any part of its face.
        m_drag.press(*event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void FrmMain::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag.move(*event))
        return;
    QWidget::mouseMoveEvent(event);
}

void FrmMain::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends the drag whichever button was let go, and before the menu opens, so the window does not
    // go on following the mouse beneath it.
    m_drag.release();
    if (event->button() == Qt::RightButton) {
        ConfigurePopUp(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Runs at each showing, including the one in applyOnTop after a flag change, so the taskbar hint
// is set again then too.
void FrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tool window alone still shows in many taskbars.
    WindowHints::keepOffTaskbar(this);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // Closing the clock ends the program, in order.
    event->ignore();
    // The same signal as MnuBeenden sends, so both ways out lead to one place. As the event was
    // ignored, the window stays open until the receiver acts.
    emit quitRequested();
}
