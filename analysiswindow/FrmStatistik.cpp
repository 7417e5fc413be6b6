/*
 * Shows a log file's days as a checkable list, computes statistics from the checked ones and
 * offers to print, save, chart and check them. m_table decides which days are checked; the list's
 * boxes and highlighted rows are kept in step with it. A click or a successful selection command
 * changes the table and ends in ListStatistikClick, which refreshes the figures, the open chart
 * and the controls. m_busy keeps commands from overlapping, m_running holds back deletion while
 * one runs, and m_closing tells interrupted work to stop touching the window.
 */
#include "analysiswindow/FrmStatistik.h"

#include "analysis/AnalysisSettings.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/DaySelection.h"
#include "analysiswindow/AnalysisFonts.h"
#include "analysiswindow/FrmDiagramm.h"
#include "analysiswindow/FrmFehler.h"
#include "analysiswindow/FrmProgress.h"
#include "analysiswindow/FrmStatistikRunning.h"
#include "analysiswindow/OwnedMessages.h"
#include "analysiswindow/QtAnalysisDialogs.h"
#include "analysiswindow/SystemPrinters.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/WindowHints.h"
#include "widgets/ProgramIcon.h"
#include "widgets/XProgBar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

namespace {

constexpr int kTwips = 15;
// The window frame the layout's outer sizes include, in twips.
constexpr int kFrameWidth = 120;
constexpr int kFrameHeight = 315;

// Integer division, so fractions of a pixel are dropped: 1995 twips are 133 pixels, 800 are 53.
int px(int twips)
{
    return twips / kTwips;
}

QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The printer box's only entry while there is no printer. m_noPrinter, not this text, decides
// whether printing is possible.
const QString kNoPrinter = QStringLiteral("Kein Drucker verfügbar");

} // namespace

// Dialogs and printers come from the services when given there; otherwise the window creates its
// own and owns them through m_ownDialogs and m_ownPrinters. m_dialogs and m_printers point to
// whichever is in use. m_progress gets a callback on m_closing, so that long work can find out
// that the window is being closed.
FrmStatistik::FrmStatistik(const Services& services, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_s(services), m_ownDialogs(services.dialogs ? nullptr : std::make_unique<QtAnalysisDialogs>()),
      m_ownPrinters(services.printers ? nullptr : std::make_unique<SystemPrinters>()),
      m_dialogs(services.dialogs ? services.dialogs : m_ownDialogs.get()),
      m_printers(services.printers ? services.printers : m_ownPrinters.get()),
      m_listStatistik(new QListWidget(this)), m_listTimeCount(new QListWidget(this)),
      m_xProgBar1(new XProgBar(this)), m_picAuswertung(new QWidget(this)),
      m_frame2(new QWidget(m_picAuswertung)),
      m_checkAzFormat(new QCheckBox(
          QStringLiteral("Alternative Methode zur Berechnung der Arbeitszeit verwenden"), m_picAuswertung)),
      m_combo1(new QComboBox(this)), m_picButtons(new QWidget(this)),
      m_cmdPrint(new QPushButton(QStringLiteral("Drucken"), m_picButtons)),
      m_cmdOpen(new QPushButton(QStringLiteral("Öffnen"), m_picButtons)),
      m_cmdSave(new QPushButton(QStringLiteral("Speichern"), m_picButtons)), m_mnuPopUp(new QMenu(this)),
      m_progress(m_xProgBar1, nullptr, [this] { return m_closing; })
{
    setObjectName(QStringLiteral("FrmStatistik"));
    setWindowTitle(QStringLiteral("Kalotrix Logdatei-Analyse"));
    setWindowIcon(ProgramIcon::icon());
    setFont(AnalysisFonts::window());
    setWindowFlag(Qt::WindowStaysOnTopHint, m_s.state.OnTop == 1);
    buildLayout();
    buildMenu();
    // The size limit of the window; the screen limits the largest.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(MinimumWidth, MinimumHeight);
}

FrmStatistik::~FrmStatistik()
{
    // Closing cleared the flag already; a window that a new one may have replaced must not.
    if (!m_closing)
        m_s.AnalysisOpen = 0;
}

// Raises the owner's open analysis window, or creates and loads a new one. A window that is
// already open keeps its file, and logFile is then not looked at. For a new one a path that is not
// empty goes into the shared state before Load, which takes no path itself; an empty one leaves
// the state as it was.
FrmStatistik* FrmStatistik::open(const Services& services, QWidget* owner, const QString& logFile)
{
    if (owner) {
        // A closing window stays a child until its deferred deletion; raising that one would show
        // the user a window about to vanish.
        for (FrmStatistik* w : owner->findChildren<FrmStatistik*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->m_closing) {
                w->raise();
                w->activateWindow();
                return w;
            }
        }
    }
    if (!logFile.isEmpty())
        services.state.AnalysisLogFile = logFile;
    auto* window = new FrmStatistik(services, owner);
    window->Load();
    return window;
}

void FrmStatistik::buildLayout()
{
    m_listStatistik->setObjectName(QStringLiteral("ListStatistik"));
    m_listStatistik->setFont(AnalysisFonts::table());
    m_listStatistik->setUniformItemSizes(true);
    // Mouse events arrive at the viewport, keyboard ones at the list itself, so eventFilter has to
    // watch both.
    m_listStatistik->viewport()->installEventFilter(this);
    m_listStatistik->installEventFilter(this);
    connect(m_listStatistik, &QListWidget::itemChanged, this, &FrmStatistik::onItemChanged);
    // A line is selected exactly when it is checked: the user selects by checking,
    // and a click on the text checks as a click on the box does.
    m_listStatistik->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_listStatistik, &QListWidget::itemClicked, this, &FrmStatistik::onItemClicked);

    // The active minutes per day, row by row beside the table.
    m_listTimeCount->setObjectName(QStringLiteral("ListTimeCount"));
    m_listTimeCount->setGeometry(twips(5310, 90, 800, 1230));
    m_listTimeCount->hide();

    m_xProgBar1->setObjectName(QStringLiteral("XProgBar1"));
    m_xProgBar1->setValue(0);

    m_picAuswertung->setObjectName(QStringLiteral("PicAuswertung"));
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    const QStringList captions = Statistics::captions();
    const QStringList valueNames = {QStringLiteral("LblATage"), QStringLiteral("LblAZeit"),
                                    QStringLiteral("LblPause"), QStringLiteral("LblNoBreak"),
                                    QStringLiteral("LblDTag"),  QStringLiteral("LblDWoche")};
    // Each row lies 315 twips, 21 pixels, below the one before. Row 2 is the break, which
    // showStatistics greys by that index.
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(captions.at(i), m_picAuswertung);
        caption->setObjectName(i == 2 ? QStringLiteral("Label5") : QStringLiteral("LblCaption%1").arg(i));
        caption->move(px(90), px(135 + 315 * i));
        caption->adjustSize();
        m_captions[i] = caption;
        // Right-aligned on x 2760 of the frame, so the values follow its right edge.
        auto* value = new QLabel(QStringLiteral("n/a"), m_frame2);
        value->setObjectName(valueNames.at(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Value and caption share a middle line: resizeEvent puts m_frame2 3 pixels down the
        // panel, so value 0 starts at 3 + 6 - 2 = 7 and is 4 pixels taller than its caption, which
        // starts at 9.
        value->setGeometry(0, px(90 + 315 * i) - 2, px(2760), caption->height() + 4);
        m_values[i] = value;
    }
    const QStringList extraNames = {QStringLiteral("LblGleitzeit"), QStringLiteral("LblLangeTage")};
    const QStringList extraCaptions = {QStringLiteral("Gleitzeit:"), QStringLiteral("Tage über 10 Stunden:")};
    // These two rows start hidden; resizeEvent places and shows them when the rules ask for them.
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(extraCaptions.at(i), m_picAuswertung);
        caption->setObjectName(extraNames.at(i) + QStringLiteral("Caption"));
        caption->adjustSize();
        caption->hide();
        m_extraCaptions[i] = caption;
        auto* value = new QLabel(QStringLiteral("n/a"), m_frame2);
        value->setObjectName(extraNames.at(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->hide();
        m_extraValues[i] = value;
    }
    m_checkAzFormat->setObjectName(QStringLiteral("CheckAzFormat"));
    m_checkAzFormat->setToolTip(
        QStringLiteral("Es werden nur die Zeiten berücksichtigt, zu denen Kalotrix aktiv war"));
    // clicked, unlike toggled, does not fire when code sets the box, so only the user's own click
    // saves the method and reloads.
    connect(m_checkAzFormat, &QCheckBox::clicked, this, [this](bool on) {
        if (m_busy)
            return;
        AnalysisSettings::saveAlternativeMethod(m_s.settings, on);
        LoadData();
    });

    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setToolTip(QStringLiteral("Ausgewählter Drucker"));
    m_picButtons->setObjectName(QStringLiteral("PicButtons"));
    m_picButtons->resize(px(2760), px(330));
    // The buttons are 870 wide and start 945 apart, which leaves 75 twips, 5 pixels, between them.
    // The last ends at 1890 + 870 = 2760, the width of PicButtons.
    const struct
    {
        QPushButton* button;
        const char* name;
        int left;
        const char* tip;
        void (FrmStatistik::*command)();
    } buttons[] = {
        {m_cmdPrint, "CmdPrint", 0, "Ausgewählte Daten drucken", &FrmStatistik::CmdPrintClick},
        {m_cmdOpen, "CmdOpen", 945, "Logdatei öffnen", &FrmStatistik::CmdOpenClick},
        {m_cmdSave, "CmdSave", 1890, "Ausgewählte Daten speichern", &FrmStatistik::CmdSaveClick},
    };
    for (const auto& b : buttons) {
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setGeometry(twips(b.left, 0, 870, 330));
        // The tips hold umlauts and need UTF-8; the object names above are plain ASCII, for which
        // Latin-1 is enough.
        b.button->setToolTip(QString::fromUtf8(b.tip));
        b.button->setAutoDefault(false);
        connect(b.button, &QPushButton::clicked, this, b.command);
    }

    // Esc closes the window, as its cancel button did.
    auto* exit = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    exit->setObjectName(QStringLiteral("CmdExit"));
    connect(exit, &QShortcut::activated, this, &QWidget::close);
}

// The object name is the key by which menuAction finds the action again, so it has to be unique in
// the whole menu.
QAction* FrmStatistik::addAction(QMenu* menu, const QString& name, const QString& caption,
                                 const std::function<void()>& command)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, command);
    return a;
}

// findChild searches the submenus too, as they are children of the menu. An unknown name gives
// null, so the names used in EnableButtons and keepOnlyOpenUsable must match those set in
// buildMenu.
QAction* FrmStatistik::menuAction(const QString& name) const
{
    return m_mnuPopUp->findChild<QAction*>(name);
}

FrmProgress* FrmStatistik::progressWindow() const
{
    return m_frmProgress;
}

FrmFehler* FrmStatistik::faultyDaysWindow() const
{
    return m_frmFehler;
}

FrmDiagramm* FrmStatistik::chartWindow() const
{
    return m_frmDiagramm;
}

void FrmStatistik::buildMenu()
{
    QMenu* m = m_mnuPopUp;
    m->setObjectName(QStringLiteral("MnuPopUp"));
    addAction(m, QStringLiteral("MnuOpen"), QStringLiteral("Öffnen..."), [this] { CmdOpenClick(); });
    addAction(m, QStringLiteral("MnuPrint"), QStringLiteral("Drucken..."), [this] { CmdPrintClick(); });
    addAction(m, QStringLiteral("MnuPdf"), QStringLiteral("Als PDF speichern..."), [this] { MnuPdfClick(); });
    addAction(m, QStringLiteral("MnuSave"), QStringLiteral("Speichern..."), [this] { CmdSaveClick(); });
    addAction(m, QStringLiteral("MnuDiagramm"), QStringLiteral("Diagramm..."),
              [this] { MnuDiagrammClick(); });
    addAction(m, QStringLiteral("MnuAbwesenheiten"), QStringLiteral("Abwesenheiten..."),
              [this] { MnuAbwesenheitenClick(); });
    addAction(m, QStringLiteral("MnuMonatsuebersicht"), QStringLiteral("Monatsübersicht..."),
              [this] { MnuMonatsuebersichtClick(); });
    addAction(m, QStringLiteral("MnuEdit"), QStringLiteral("Bearbeiten"), [this] { MnuEditClick(); });
    addAction(m, QStringLiteral("MnuRefresh"), QStringLiteral("Aktualisieren"),
              [this] { MnuRefreshClick(); });
    m->addSeparator();
    // A selection item only names the DaySelection call it wants; runSelection supplies the
    // object, the guards and the refresh afterwards.
    addAction(m, QStringLiteral("MnuAllesAus"), QStringLiteral("Alles auswählen"),
              [this] { runSelection([](DaySelection& s) { return s.CheckAll(true); }); });
    addAction(m, QStringLiteral("MnuAllesAb"), QStringLiteral("Alles abwählen"),
              [this] { runSelection([](DaySelection& s) { return s.CheckAll(false); }); });
    m->addSeparator();

    QMenu* weekdays = m->addMenu(QStringLiteral("Wochentage auswählen"));
    weekdays->menuAction()->setObjectName(QStringLiteral("MnuWochentage"));
    for (int day = 1; day <= 7; ++day) {
        const QString shortName = GermanCalendar::weekdayShort(day);
        // The short name is captured by value, since the command runs long after this loop has
        // ended. The item starts out disabled, like the months below.
        addAction(weekdays, QStringLiteral("MnuWochentag%1").arg(day), GermanCalendar::weekdayName(day),
                  [this, shortName] {
                      runSelection([shortName](DaySelection& s) { return s.CheckWochentag(shortName); });
                  })
            ->setEnabled(false);
    }
    QMenu* weeks = m->addMenu(QStringLiteral("Wochen auswählen"));
    weeks->menuAction()->setObjectName(QStringLiteral("MnuWochen"));
    addAction(weeks, QStringLiteral("MnuWochenVollstaendig"), QStringLiteral("Alle vollständigen"), [this] {
        runSelection([](DaySelection& s) { return s.CheckWeek(DaySelection::Vollstaendig); });
    });
    addAction(
        weeks, QStringLiteral("MnuWochenUnvollstaendig"), QStringLiteral("Alle unvollständigen"),
        [this] { runSelection([](DaySelection& s) { return s.CheckWeek(DaySelection::Unvollstaendig); }); });
    addAction(weeks, QStringLiteral("MnuLetzteWoche"), QStringLiteral("Letzte Arbeitswoche"), [this] {
        // CheckLastWeek also needs today's date and a place for its messages; the OwnedMessages
        // object lives just for this call.
        runSelection([this](DaySelection& s) {
            OwnedMessages messages(*m_dialogs, this);
            return s.CheckLastWeek(m_s.clock.today(), messages);
        });
    });
    QMenu* months = m->addMenu(QStringLiteral("Monat auswählen"));
    months->menuAction()->setObjectName(QStringLiteral("MnuMonat"));
    for (int month = 1; month <= 12; ++month) {
        addAction(months, QStringLiteral("MnuMonat%1").arg(month), GermanCalendar::monthName(month),
                  [this, month] { runSelection([month](DaySelection& s) { return s.CheckMonat(month); }); })
            ->setEnabled(false);
    }
    QMenu* breaks = m->addMenu(QStringLiteral("Pausenzeiten auswählen"));
    breaks->menuAction()->setObjectName(QStringLiteral("MnuPausen"));
    addAction(breaks, QStringLiteral("MnuOhnePause"), QStringLiteral("Tage ohne Pause"), [this] {
        runSelection([](DaySelection& s) { return s.CheckPausentage(DaySelection::OhnePause); });
    });
    addAction(breaks, QStringLiteral("MnuMitPause"), QStringLiteral("Tage mit Pause"), [this] {
        runSelection([](DaySelection& s) { return s.CheckPausentage(DaySelection::MitPause); });
    });
    QMenu* ranges = m->addMenu(QStringLiteral("Arbeitszeiten auswählen"));
    ranges->menuAction()->setObjectName(QStringLiteral("MnuArbeitszeiten"));
    const QStringList rangeNames = {
        QStringLiteral("Weniger als 4 Stunden"), QStringLiteral("Zwischen 4 und 8 Stunden"),
        QStringLiteral("Zwischen 8 und 9 Stunden"), QStringLiteral("Mehr als 9 Stunden")};
    // The position in rangeNames is the number CheckArbeitszeit receives, from 0 for under 4 hours
    // to 3 for over 9. Reordering the captions alone would make them select the wrong days.
    for (int range = 0; range < rangeNames.size(); ++range) {
        addAction(ranges, QStringLiteral("MnuArbeitszeit%1").arg(range), rangeNames.at(range), [this, range] {
            runSelection([range](DaySelection& s) { return s.CheckArbeitszeit(range); });
        });
    }
    m->addSeparator();
    addAction(m, QStringLiteral("MnuPruefen"), QStringLiteral("Arbeitszeiten prüfen"),
              [this] { MnuPruefenClick(); });
    m->addSeparator();
    addAction(m, QStringLiteral("MnuHilfe"), QStringLiteral("Hilfe"), [this] { MnuHilfeClick(); });
    m->addSeparator();
    addAction(m, QStringLiteral("MnuClose"), QStringLiteral("Schließen"), [this] { close(); });
}

// Places the children from the window's size: the list first, then all else below it, measured
// from the list's height. A null event is allowed and redoes the layout without the base class.
void FrmStatistik::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // The layout's rules are written for the outer size in twips.
    const int w = width() * kTwips + kFrameWidth;
    // Example: an outer height of 6000 twips gives the list 6000 - 3900 = 2100, or 1785 with one
    // extra row. Below 3900 the list shrinks to 0 instead of getting a negative height.
    const int h = height() * kTwips + kFrameHeight;
    // The opt-in lines lengthen the panel by a row each; the list gives the room.
    const int extra = 315 * m_extraRows;
    m_listStatistik->setGeometry(twips(90, 90, w - 300, std::max(h - 3900 - extra, 0)));
    // Read back from the pixels the list really got, so that rounding leaves the parts below it in
    // step.
    const int listHeight = m_listStatistik->height() * kTwips;
    m_xProgBar1->setGeometry(twips(90, listHeight + 180, w - 300, 195));
    m_picAuswertung->setGeometry(twips(90, listHeight + 450, w - 300, 2580 + extra));
    m_frame2->setGeometry(twips(w - 3200, 45, 2850, 1995 + extra));
    // The fixed rows are 0 to 5 and the optional ones follow without a gap: with legalBreak on and
    // flexTime off, the long days take row 6.
    int row = 6;
    for (int i = 0; i < 2; ++i) {
        const bool shown = i == 0 ? m_rules.flexTime : m_rules.legalBreak;
        m_extraCaptions[i]->setVisible(shown);
        m_extraValues[i]->setVisible(shown);
        if (!shown)
            continue;
        m_extraCaptions[i]->move(px(90), px(135 + 315 * row));
        m_extraValues[i]->setGeometry(0, px(90 + 315 * row) - 2, px(2760), m_extraCaptions[i]->height() + 4);
        ++row;
    }
    // The check box gets the panel's width, so that its text is not cut.
    m_checkAzFormat->setGeometry(px(90), px(2115 + extra) - 2, m_picAuswertung->width() - 2 * px(90),
                                 std::max(px(195), m_checkAzFormat->sizeHint().height()));
    m_combo1->setGeometry(twips(90, listHeight + 3150 + extra, w - 3190, 315));
    m_picButtons->move(px(w - 2970), px(listHeight + 3150 + extra));
}

void FrmStatistik::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WindowHints::keepOffTaskbar(this);
}

bool FrmStatistik::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listStatistik->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ShowPopUp(mouse->globalPosition().toPoint());
            return true;
        }
        // The box toggles itself on this release; the click that follows tells whether it did.
        m_releasedOn = m_listStatistik->itemAt(mouse->position().toPoint());
        // An event filter runs before the list handles the release, so this is the state before
        // any toggle; onItemClicked compares against it.
        m_releasedState = m_releasedOn ? m_releasedOn->checkState() : Qt::Unchecked;
    }
    if ((watched == m_listStatistik || watched == m_listStatistik->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        // The mouse opens the menu on the button's release; the keyboard at the current line.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() != QContextMenuEvent::Mouse) {
            // With no current line the rectangle is invalid and the menu opens at the viewport's
            // top left corner.
            const QRect item = m_listStatistik->visualItemRect(m_listStatistik->currentItem());
            const QPoint at = item.isValid() ? item.bottomLeft() : QPoint(0, 0);
            ShowPopUp(m_listStatistik->viewport()->mapToGlobal(at));
        }
        // Events caused by the mouse are swallowed as well, because the right button's release has
        // already been dealt with above.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmStatistik::closeEvent(QCloseEvent* event)
{
    // This part runs once. A later close skips it and only reaches the deletion below.
    if (!m_closing) {
        // Set before anything else is closed, so that handlers set off by the calls below already
        // see it.
        m_closing = true;
        // A running command stops at its next line.
        m_s.AnalysisOpen = 0;
        m_mnuPopUp->close();
        if (m_frmFehler)
            m_frmFehler->reject();
        closeProgressWindow();
        if (m_frmDiagramm)
            m_frmDiagramm->close();
        emit closed();
    }
    event->accept();
    // A running command still uses this object, so deletion waits for a close that arrives when
    // m_running is 0; DeferredClose can queue such a close.
    if (m_running == 0)
        deleteLater();
}

// Queues the close instead of running it, so that the caller can finish its own work first. While
// m_closePending is set, further calls add nothing.
void FrmStatistik::DeferredClose()
{
    if (m_closePending)
        return;
    m_closePending = true;
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void FrmStatistik::fillPrinters()
{
    m_combo1->clear();
    const QStringList printers = m_printers->names();
    m_noPrinter = printers.isEmpty();
    if (m_noPrinter) {
        m_combo1->addItem(kNoPrinter);
        m_combo1->setEnabled(false);
    } else {
        m_combo1->addItems(printers);
        // indexOf gives -1 when the default printer is not among the names; the first printer is
        // taken then.
        m_combo1->setCurrentIndex(std::max(0, int(printers.indexOf(m_printers->defaultName()))));
        m_combo1->setEnabled(true);
    }
    // Comes last because EnableButtons reads m_noPrinter.
    EnableButtons(true);
}

// Copies the table's checks into the boxes. setCheckState sends itemChanged for each box that
// changes; m_syncing makes onItemChanged ignore these, as the table already holds the new state.
// The highlight is rebuilt afterwards in one go.
void FrmStatistik::syncChecks()
{
    m_syncing = true;
    for (int row = 0; row < m_table.count() && row < m_listStatistik->count(); ++row)
        m_listStatistik->item(row)->setCheckState(m_table.isChecked(row) ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
    syncSelection();
}

// The list's NoSelection mode keeps the user from selecting, so the highlight is set through the
// selection model. ClearAndSelect replaces the old selection in one step; with no day checked it
// just clears it.
void FrmStatistik::syncSelection()
{
    QItemSelection checked;
    for (int row = 0; row < m_table.count() && row < m_listStatistik->count(); ++row) {
        if (m_table.isChecked(row)) {
            const QModelIndex index = m_listStatistik->model()->index(row, 0);
            checked.select(index, index);
        }
    }
    m_listStatistik->selectionModel()->select(checked, QItemSelectionModel::ClearAndSelect);
}

// Makes a click on a line's text check it. A line that was unchecked at the release and is checked
// now was toggled by its box, and nothing more happens; one that is still unchecked was hit on its
// text and is checked here.
void FrmStatistik::onItemClicked(QListWidgetItem* item)
{
    const bool boxToggled = item != m_releasedOn || item->checkState() != m_releasedState;
    // One release serves one click. Without a fresh one, the next itemClicked matches no line and
    // changes nothing.
    m_releasedOn = nullptr;
    if (boxToggled)
        return;
    // Runs outside m_syncing, so onItemChanged carries the change on to the table, the highlight
    // and the statistics.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void FrmStatistik::onItemChanged(QListWidgetItem* item)
{
    if (m_syncing)
        return;
    const int row = m_listStatistik->row(item);
    if (row < 0 || row >= m_table.count())
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // itemChanged also reports changes other than the check, such as a new text; equal states mean
    // there is nothing to do.
    if (m_table.isChecked(row) == checked)
        return;
    // The table goes first, because ListStatistikClick computes from it.
    m_table.setChecked(row, checked);
    const QModelIndex index = m_listStatistik->model()->index(row, 0);
    m_listStatistik->selectionModel()->select(index, checked ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect);
    ListStatistikClick();
}

// Printing is handled last: without a printer `on` is turned off for the two print controls alone.
// The open chart window depends only on whether there is a printer, not on `on`.
void FrmStatistik::EnableButtons(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(m_cmdSave), static_cast<QWidget*>(m_cmdOpen),
                       static_cast<QWidget*>(m_checkAzFormat), static_cast<QWidget*>(m_listStatistik)})
        w->setEnabled(on);
    menuAction(QStringLiteral("MnuSave"))->setEnabled(on);
    menuAction(QStringLiteral("MnuOpen"))->setEnabled(on);
    // A PDF needs no printer.
    menuAction(QStringLiteral("MnuPdf"))->setEnabled(on);
    menuAction(QStringLiteral("MnuDiagramm"))->setEnabled(on);
    if (m_noPrinter)
        on = false;
    m_cmdPrint->setEnabled(on);
    menuAction(QStringLiteral("MnuPrint"))->setEnabled(on);
    if (m_frmDiagramm)
        m_frmDiagramm->setPrintEnabled(!m_noPrinter);
    if (isVisible() && !m_closing)
        update();
}

void FrmStatistik::showStatistics(const Statistics& stats)
{
    const QStringList values = stats.values();
    // The values must come in the order of the captions, as only the index joins them.
    for (int i = 0; i < 6; ++i)
        m_values[i]->setText(values.at(i));
    m_extraValues[0]->setText(stats.showFlexTime ? stats.FlexTime : QStringLiteral("n/a"));
    m_extraValues[1]->setText(stats.showLongDays ? stats.LongDays : QStringLiteral("n/a"));
    m_extraValues[1]->setToolTip(stats.LongDayDates.join(QStringLiteral(", ")));
    // The break in grey when it was not deducted.
    const QColor colour =
        palette().color(stats.pauseGreyed ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    // Both colour groups are set, so that the break keeps its shade when the window loses the
    // focus.
    for (QLabel* label : {m_values[2], m_captions[2]}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::Active, QPalette::WindowText, colour);
        pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        label->setPalette(pal);
    }
}

// With nothing to print or save, the user still has to be able to check other days, change the
// method or open another file; a disabled list would leave no way back. EnableButtons(false) comes
// first, as it switches these controls off too.
void FrmStatistik::keepOnlyOpenUsable()
{
    EnableButtons(false);
    m_cmdOpen->setEnabled(true);
    menuAction(QStringLiteral("MnuOpen"))->setEnabled(true);
    m_checkAzFormat->setEnabled(true);
    m_listStatistik->setEnabled(true);
}

// The statistics are computed into a local object and taken over only on success. The chart is
// refreshed either way, since it computes its own data from the same table.
void FrmStatistik::ListStatistikClick()
{
    if (m_busy || m_closing)
        return;
    Statistics stats;
    const Outcome computed = Statistics::compute(m_table, m_pauseMinutes, m_s.clock.today(), stats, m_rules);
    updateChart();
    if (computed.isFailed()) {
        // The labels keep what they showed; nothing can be printed or saved from this selection.
        m_stats = Statistics();
        keepOnlyOpenUsable();
        warn(computed.message);
        return;
    }
    m_stats = stats;
    showStatistics(stats);
    m_listStatistik->setToolTip(stats.toolTip);
    // No day is checked: the labels already show the empty result, and only the controls that can
    // lead to a new selection stay on.
    if (stats.SelectedDays.isEmpty()) {
        keepOnlyOpenUsable();
        return;
    }
    EnableButtons(true);
    // The warning comes last, so that the window behind it already shows the new figures.
    if (stats.breakWarning)
        warn(AnalysisTexts::breakLongerThanWork());
}

// Returns false when the menu stays shut. popup() does not wait for a choice, so true means only
// that the menu was opened.
bool FrmStatistik::ShowPopUp(const QPoint& globalPos)
{
    if (m_listStatistik->count() == 0 || m_busy || m_closing)
        return false;
    m_mnuPopUp->popup(globalPos);
    return true;
}

void FrmStatistik::runSelection(const std::function<Outcome(DaySelection&)>& command)
{
    if (m_busy || m_closing || m_table.isEmpty())
        return;
    // Declared before the work starts, so that it spans the whole command; closeEvent holds back
    // deletion while m_running is not 0.
    Running running(*this);
    EnableButtons(false);
    m_busy = true;
    DaySelection selection(m_table, m_pauseMinutes, m_progress);
    selection.setLegalBreak(m_rules.legalBreak);
    const Outcome outcome = command(selection);
    // Closed while the command ran: m_busy stays set and no control is touched any more.
    if (m_closing)
        return;
    syncChecks();
    m_xProgBar1->setValue(0);
    // Has to be cleared before ListStatistikClick below, which returns at once while it is set.
    m_busy = false;
    if (outcome.isFailed()) {
        // No check changed: the statistics stand, only the controls come back.
        if (m_stats.SelectedDays.isEmpty())
            keepOnlyOpenUsable();
        else
            EnableButtons(true);
        warn(outcome.message);
        return;
    }
    ListStatistikClick();
}

void FrmStatistik::CmdOpenClick()
{
    if (m_busy || m_closing)
        return;
    Running running(*this);
    // The window may have been closed while OpenFile ran, hence the second look at m_closing
    // before loading.
    if (OpenFile() && !m_closing)
        LoadData();
}

void FrmStatistik::MnuRefreshClick()
{
    LoadData();
}

ChartData FrmStatistik::chartData() const
{
    ChartData::Rules rules;
    rules.pauseMinutes = m_pauseMinutes;
    // The rules the statistics use, as read when the file was loaded.
    rules.legalBreak = m_rules.legalBreak;
    rules.flexTime = m_rules.flexTime;
    rules.plan = m_rules.plan;
    rules.calendar = m_rules.calendar;
    // The same table, date and break minutes as in ListStatistikClick, so that chart and figures
    // rest on the same days.
    return ChartData::compute(m_table, m_s.clock.today(), rules);
}

// Without a chart window the data is not computed at all.
void FrmStatistik::updateChart()
{
    if (m_frmDiagramm)
        m_frmDiagramm->setData(chartData());
}

void FrmStatistik::MnuDiagrammClick()
{
    if (m_busy || m_closing)
        return;
    // A window just closed is on its way out: a new one takes its place.
    if (m_frmDiagramm && m_frmDiagramm->isVisible()) {
        m_frmDiagramm->raise();
        m_frmDiagramm->activateWindow();
        return;
    }
    // The lambda reads the printer box at the moment of printing, so a later choice there counts.
    // It may capture this, because the chart window is a child and does not outlive its parent.
    const FrmDiagramm::Services services{
        *m_dialogs, m_s.dataDir, [this](const ChartData& data, ChartView view) {
            return m_printers->printChart(m_combo1->currentText(), data, view);
        }};
    m_frmDiagramm = new FrmDiagramm(services, this);
    m_frmDiagramm->setWindowFlag(Qt::WindowStaysOnTopHint, m_s.state.OnTop == 1);
    // Restored before the signal is connected, so that it does not come back as a change.
    // m_printChart keeps the option between chart windows, as each is deleted on closing.
    m_frmDiagramm->setPrintWithReport(m_printChart);
    connect(m_frmDiagramm, &FrmDiagramm::printWithReportChanged, this,
            [this](bool on) { m_printChart = on; });
    // Filled before show(), so that the first painting already has the checked days.
    m_frmDiagramm->setData(chartData());
    m_frmDiagramm->setPrintEnabled(!m_noPrinter);
    m_frmDiagramm->show();
}

void FrmStatistik::MnuHilfeClick()
{
    Launcher::showHelp(30, this);
}

void FrmStatistik::warn(const QString& text)
{
    m_dialogs->inform(this, text, AnalysisDialogs::Icon::Warning);
}
