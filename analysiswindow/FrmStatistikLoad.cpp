// The load sequence of the analysis window: the file, the progress window,
// the reader, and the table and menus filled from its result.
#include "analysis/AnalysisSettings.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/DayLine.h"
#include "analysis/LoadResult.h"
#include "analysis/LogReader.h"
#include "analysiswindow/FrmProgress.h"
#include "analysiswindow/FrmStatistik.h"
#include "analysiswindow/FrmStatistikRunning.h"
#include "core/Clock.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "timelog/SharedLogFolder.h"
#include "widgets/XProgBar.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

// Reads the settings this analysis works by, places and shows the window and hands over to
// LoadData. reloadWith calls it a second time on a window that may already be visible; that window
// keeps its place, but the settings are read again.
void FrmStatistik::Load()
{
    m_s.AnalysisOpen = 1;
    m_pauseMinutes = AnalysisSettings::read(m_s.settings).PauseMinutes;
    // Fixed for the life of the window, as the break is.
    m_rules.legalBreak = RuleSettings::isOn(m_s.settings, SettingsKeys::LegalBreak);
    m_rules.flexTime = RuleSettings::isOn(m_s.settings, SettingsKeys::FlexTime);
    m_rules.plan = PlanHistory::read(m_s.settings);
    // The calendar target is asked for by the current year, not by the log's: in 2024 the call
    // passes 2022 and 2025.
    if (RuleSettings::isOn(m_s.settings, SettingsKeys::CalendarBalance)) {
        const int year = m_s.clock.today().year();
        m_rules.calendar = CalendarTarget::read(m_s.settings, m_s.dataDir, year - 2, year + 1);
    }
    // Between 0 and 2: one row for flex time and one for the legal break, each when its rule is
    // on.
    m_extraRows = (m_rules.flexTime ? 1 : 0) + (m_rules.legalBreak ? 1 : 0);
    // Called by hand with no event, so resizeEvent has to cope with a null argument.
    resizeEvent(nullptr);
    fillPrinters();
    // Only a window not yet on screen is centred. On an available area of 1920 x 1080 at the
    // origin the centre is (959, 539), so a window of 800 x 600 goes to (559, 239).
    if (!isVisible()) {
        const QWidget* owner = parentWidget();
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    // Comes last, as the questions and the progress window of LoadData need their owner on screen.
    // The result isn't needed here: a load that finds no usable file closes the window itself.
    LoadData();
}

void FrmStatistik::resetToInitialLayout()
{
    m_table = DayTable();
    m_stats = Statistics();
    // Clearing a list widget can send selection signals; m_syncing marks them as not coming from
    // the user.
    m_syncing = true;
    m_listStatistik->clear();
    m_syncing = false;
    m_listTimeCount->clear();
    m_listStatistik->setToolTip(QString());
    showStatistics(Statistics());
    m_checkAzFormat->setChecked(false);
    m_xProgBar1->setValue(0);
    // applyMenuStates only ever enables these items, so without this step the months and weekdays
    // of the previous log would stay enabled after a reload.
    for (int day = 1; day <= 7; ++day)
        menuAction(QStringLiteral("MnuWochentag%1").arg(day))->setEnabled(false);
    for (int month = 1; month <= 12; ++month)
        menuAction(QStringLiteral("MnuMonat%1").arg(month))->setEnabled(false);
    menuAction(QStringLiteral("MnuLetzteWoche"))->setEnabled(true);
    menuAction(QStringLiteral("MnuPruefen"))->setEnabled(true);
    m_busy = false;
}

// Refused while the window closes or a load is running. The path goes into the shared state before
// Load, because LoadData takes it from there.
void FrmStatistik::reloadWith(const QString& path)
{
    if (m_closing || m_busy)
        return;
    // As if the window were opened anew on the corrected file.
    m_s.state.AnalysisLogFile = path;
    resetToInitialLayout();
    Load();
}

// Puts the chosen path into the shared state. A cancelled dialog returns false and leaves the
// previous path in place.
bool FrmStatistik::OpenFile()
{
    // With a shared log folder the computers' logs are offered there.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_s.settings, m_s.dataDir);
    const QString path = m_dialogs->openFile(
        this, QStringLiteral("Logdatei öffnen"), shared.isOn() ? shared.folder() : m_s.dataDir,
        shared.isOn() ? QStringLiteral("Kalotrix Logdateien (kalotrix.20?? kalotrix-*.20?? kalotrix.test)")
                      : QStringLiteral("Kalotrix Logdateien (kalotrix.20?? kalotrix.test)"));
    if (path.isEmpty())
        return false;
    m_s.state.AnalysisLogFile = path;
    return true;
}

// True only when the user said Yes, picked a file and the window is still wanted. Both dialogs run
// an event loop in which the window can be closed, so m_closing is asked after each of them.
bool FrmStatistik::chooseAnotherFile(const QString& question, AnalysisDialogs::Icon icon)
{
    if (m_dialogs->askYesNo(this, question, icon) != AnalysisDialogs::Answer::Yes || m_closing)
        return false;
    return OpenFile() && !m_closing;
}

// The window is made on first need and used again by later rounds of the load loop, so text and
// bar are set back before it shows.
void FrmStatistik::showProgressWindow()
{
    if (!m_frmProgress)
        m_frmProgress = new FrmProgress(m_s.state.OnTop == 1, this);
    m_frmProgress->text()->setText(QStringLiteral("Initialisiere..."));
    m_frmProgress->bar()->setValue(0);
    m_frmProgress->showCentred();
}

// Deletion waits for the event loop, while the pointer is emptied at once, so that the next load
// makes a new window.
void FrmStatistik::closeProgressWindow()
{
    if (m_frmProgress) {
        m_frmProgress->hide();
        m_frmProgress->deleteLater();
        m_frmProgress = nullptr;
    }
}

// Returns true only for a loaded log. m_busy is set for the whole load and falls only on success;
// the failing paths leave it set.
bool FrmStatistik::LoadData()
{
    if (m_busy || m_closing)
        return false;
    // Event loops run inside this function from here on; the counter keeps a window closed in one
    // of them alive until the function has returned.
    Running running(*this);
    m_busy = true;
    // With a shared log folder the year's records of every computer are read together.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_s.settings, m_s.dataDir);
    bool found = false;
    // One existing source is enough. With none, or with an empty list, the user is asked for
    // another file.
    for (const SharedLogFolder::Source& s : shared.expand(m_s.state.AnalysisLogFile))
        found = found || QFileInfo::exists(s.path);
    if (!found &&
        !chooseAnotherFile(AnalysisTexts::fileNotFoundQuestion(m_s.state.AnalysisLogFile),
                           AnalysisDialogs::Icon::Warning)) {
        DeferredClose();
        return false;
    }
    if (AnalysisSettings::read(m_s.settings).AlternativeMethod)
        m_checkAzFormat->setChecked(true); // never unchecked here
    // The checkbox decides the method, not the setting: a tick counts even with the setting off.
    m_alternative = m_checkAzFormat->isChecked();
    EnableButtons(false);

    // Each round reads the path anew from the shared state. Only NotFound and NoData start another
    // round, after chooseAnotherFile has stored a new path.
    for (;;) {
        const QString path = m_s.state.AnalysisLogFile;
        setWindowTitle(AnalysisTexts::windowCaption(path));
        showProgressWindow();
        // Reading lets events through at each progress step, so the window can be closed
        // meanwhile; the lambda passes this on to the reader as an abort.
        WindowProgress progress(m_frmProgress->bar(), m_frmProgress->text(), [this] { return m_closing; });
        const QList<SharedLogFolder::Source> sources = shared.expand(path);
        m_merged = sources.size() > 1;
        const LoadResult result =
            LogReader(m_s.clock).LoadMerged(sources, path, m_alternative, m_table, progress);
        if (m_closing)
            return false;
        // Applied before the status is looked at, so a failed load sets the menus as well.
        applyMenuStates(result);
        switch (result.status) {
        case LoadResult::Status::Loaded:
            closeProgressWindow();
            fillList();
            if (!result.message.isEmpty()) {
                warn(result.message);
                if (m_closing)
                    return false;
            }
            noteConflictCopies(result.conflictCopies);
            if (m_closing)
                return false;
            m_busy = false;
            ListStatistikClick();
            return true;
        case LoadResult::Status::NotFound:
            // Only hidden: with a new file the next round shows it again, otherwise the steps
            // after the switch delete it.
            if (m_frmProgress)
                m_frmProgress->hide();
            // continue goes to the next round of the outer loop, while break leaves only the
            // switch and so reaches the closing steps below it.
            if (chooseAnotherFile(result.message, AnalysisDialogs::Icon::Warning))
                continue;
            break;
        case LoadResult::Status::NoData:
            if (m_frmProgress)
                m_frmProgress->hide();
            if (chooseAnotherFile(AnalysisTexts::notEnoughDataQuestion(path, m_s.dataDir),
                                  AnalysisDialogs::Icon::Information))
                continue;
            break;
        case LoadResult::Status::Aborted:
            return false;
        default:
            closeProgressWindow();
            warn(result.message);
            break;
        }
        // Reached when no other file was chosen or the reader reported a failure: without data the
        // window doesn't stay open.
        closeProgressWindow();
        DeferredClose();
        return false;
    }
}

void FrmStatistik::noteConflictCopies(const QStringList& names)
{
    const QStringList fresh = SharedLogFolder::unnoticedCopies(m_s.settings, names);
    if (fresh.isEmpty())
        return;
    m_dialogs->inform(this, AnalysisTexts::conflictCopiesNotice(fresh), AnalysisDialogs::Icon::Information);
}

// The arrays are indexed by day 1 to 7 and month 1 to 12, so index 0 is never read. The last two
// items follow each result and can be disabled again.
void FrmStatistik::applyMenuStates(const LoadResult& result)
{
    // Once a month or weekday has a day, its item stays enabled while the window is open.
    for (int day = 1; day <= 7; ++day) {
        if (result.weekdays[day])
            menuAction(QStringLiteral("MnuWochentag%1").arg(day))->setEnabled(true);
    }
    for (int month = 1; month <= 12; ++month) {
        if (result.months[month])
            menuAction(QStringLiteral("MnuMonat%1").arg(month))->setEnabled(true);
    }
    menuAction(QStringLiteral("MnuLetzteWoche"))->setEnabled(result.lastWeekEnabled);
    menuAction(QStringLiteral("MnuPruefen"))->setEnabled(result.checkEnabled);
}

// Fills both lists row for row from m_table, so a row number means the same day in all three.
void FrmStatistik::fillList()
{
    m_syncing = true;
    m_listStatistik->clear();
    m_listTimeCount->clear();
    for (int row = 0; row < m_table.count(); ++row) {
        auto* item = new QListWidgetItem(DayLine::text(m_table.day(row)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Set before the item joins the list, so the list sends no change signal for it.
        item->setCheckState(m_table.isChecked(row) ? Qt::Checked : Qt::Unchecked);
        m_listStatistik->addItem(item);
        m_listTimeCount->addItem(QString::number(m_table.day(row).timeCount));
    }
    m_syncing = false;
    syncSelection();
}
