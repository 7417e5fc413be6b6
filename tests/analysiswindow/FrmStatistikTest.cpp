/*
 * Drives the log analysis window from outside, through its menu actions, buttons, list and labels,
 * and checks what it shows, asks, writes and prints. A test writes a small log into a temporary
 * folder, puts its path into the shared state and opens the window, which reads the log before
 * open() returns. The window works on the fixture's clock, settings and state and on its recording
 * dialogs and printers, so answers and settings have to be in place before the step that uses
 * them. Closing deletes the window only later; tests therefore call flush() before they look
 * whether it is gone. Three tests at the end cover the Qt dialogs themselves.
 */
#include "analysiswindow/FrmStatistik.h"

#include "analysis/AnalysisTestSupport.h"
#include "analysis/AnalysisTexts.h"
#include "analysis/DemoLog.h"
#include "analysiswindow/FrmFehler.h"
#include "analysiswindow/FrmProgress.h"
#include "analysiswindow/QtAnalysisDialogs.h"
#include "AnalysisWindowFixture.h"
#include "support/FakeClock.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "UrlCatcher.h"
#include "widgets/XProgBar.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

using analysis_test::day;
using Answer = AnalysisDialogs::Answer;
using Icon = AnalysisDialogs::Icon;

namespace {

// A log that holds nothing but the running day, starting and ending at 08:00. The analysis leaves
// today out, so this log alone gives it no day to count; added to other days it shows that today
// is skipped.
QByteArray todayOnly()
{
    return day(QDate(2026, 12, 14), "08:00:00", "08:00:00", "00:00", "0", "0");
}

// Today is Monday 14.12.2026; the week before holds five days, Thursday's
// working time logged wrong (07:40 for 08:00 to 16:00).
QByteArray weekLog()
{
    // After the date come begin, end, logged working time, the mark for a day without break and
    // the active minutes. The logged times add up to 37:40. With the fixture's 30 minutes of break
    // taken from the four days other than Tuesday, 35:40 remain, the sum that several tests
    // expect.
    return day(QDate(2026, 12, 7), "08:00:00", "16:30:00", "08:30", "0", "505") +
           day(QDate(2026, 12, 8), "08:00:00", "17:00:00", "09:00", "1", "540") +
           day(QDate(2026, 12, 9), "07:30:00", "12:00:00", "04:30") +
           day(QDate(2026, 12, 10), "08:00:00", "16:00:00", "07:40") +
           day(QDate(2026, 12, 11), "08:00:00", "16:00:00", "08:00") + todayOnly();
}

// Runs what the window has put off until after the current event. A test needs it before it may
// expect a closed window or dialog to be gone, as no event loop runs between its steps.
void flush()
{
    // Queued calls (the deferred close), then the deletions they leave behind.
    QCoreApplication::sendPostedEvents();
    // Qt holds deferred deletions back when posted events are sent in general from outside an
    // event loop, so they have to be asked for by type. The order matters too: the close that runs
    // first is what posts the deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Texts of the six value labels by index. Index 0 is the number of days, 1 the working time and 2
// the break, which tests also read singly.
QStringList values(const FrmStatistik& w)
{
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << w.valueLabel(i)->text();
    return out;
}

// Check state by row, Monday first for weekLog(), so that one comparison covers the whole list and
// shows which row is off.
QList<bool> listChecks(const FrmStatistik& w)
{
    QList<bool> out;
    for (int i = 0; i < w.listStatistik()->count(); ++i)
        out << (w.listStatistik()->item(i)->checkState() == Qt::Checked);
    return out;
}

// Text of a PDF as the pdftotext program sees it; the "-" sends the result to standard output
// instead of a file. If the program does not start or takes longer than ten seconds the text is
// empty, so a search in it fails instead of the test hanging.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return p.waitForFinished(10000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

// Adds the window to the fixture's services. One window is held at a time: a test that opens a
// second one first deletes or closes the one before.
class FrmStatistikTest : public AnalysisWindowFixture
{
protected:
    // Every test starts with a break of 30 minutes. A test that needs another value saves it
    // before it opens the window.
    FrmStatistikTest() { settings.Save("Pause", "30"); }
    // This destructor runs before the base class's members go. The window has to end here, because
    // it works on the fixture's clock, settings, state, dialogs and printers, and calls still
    // queued may reach for them.
    ~FrmStatistikTest() override
    {
        // Deleting is harmless when the window has already deleted itself, as the pointer is null
        // then.
        delete window.data();
        flush();
    }

    // Writes the log and opens it. The file name counts: its suffix appears in the window title,
    // and the proposed names for saving are built from it.
    FrmStatistik* open(const QByteArray& content, const QString& name = "kalotrix.2026")
    {
        TempDir::write(dir.file(name), content);
        return openPath(dir.file(name));
    }
    // Opens a path as it is, without creating the file, so that a test can point at a missing log
    // or at one in another folder.
    FrmStatistik* openPath(const QString& path)
    {
        // The path reaches the window through the shared state alone, not as an argument, so it
        // has to be set before open(), which already reads the log.
        state.AnalysisLogFile = path;
        window = FrmStatistik::open(services(), nullptr);
        return window;
    }
    // Needs an open window; after the window has closed itself the pointer is null and must not be
    // used here.
    QAction* item(const QString& name) { return window->menuAction(name); }

    // Turns null when the window is deleted, by whomever. That is how tests tell a window that is
    // only closed from one that is gone.
    QPointer<FrmStatistik> window;
};

// The base case: a readable log opens without a question, and list, statistics, menus and printer
// box agree with what it holds.
TEST_F(FrmStatistikTest, OpensOnTheLogWithEveryDayCheckedAndItsStatistics)
{
    open(weekLog());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(analysisOpen, 1);
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(window->windowTitle(), "Kalotrix Logdatei-Analyse (2026)");
    EXPECT_EQ(window->progressWindow(), nullptr);
    EXPECT_FALSE(window->busy());

    // Today is not listed; TimeCount goes row by row into the hidden list.
    ASSERT_EQ(window->listStatistik()->count(), 5);
    // The star at the end marks the day logged without a break; the other lines have none.
    EXPECT_EQ(window->listStatistik()->item(1)->text(), "Di,08.12.26   08:00-17:00 Uhr   09:00 Std.*");
    EXPECT_EQ(window->listStatistik()->font().family(), "Courier New");
    EXPECT_EQ(listChecks(*window), QList<bool>(5, true));
    EXPECT_FALSE(window->listTimeCount()->isVisible());
    EXPECT_EQ(window->listTimeCount()->item(1)->text(), "540");

    // 37:40 logged less four breaks of 30 minutes is 35:40; spread over five days that is 7:08.
    // The single day without break is Tuesday.
    EXPECT_EQ(values(*window), QStringList({"5 Tage", "35 Stunden 40 Minuten", "30 Minuten", "1 Tage",
                                            "7 Stunden 08 Minuten", "35 Stunden 40 Minuten"}));
    EXPECT_EQ(window->listStatistik()->toolTip(), "5 von 5 Tagen ausgewählt ");

    // Only the weekdays and the month the log holds can be chosen.
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(item(QStringLiteral("MnuWochentag%1").arg(d))->isEnabled(), d <= 5) << d;
    // Just December is in the log, so the other eleven months would select nothing and stay
    // disabled.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(item(QStringLiteral("MnuMonat%1").arg(m))->isEnabled(), m == 12) << m;
    EXPECT_TRUE(item("MnuLetzteWoche")->isEnabled());
    EXPECT_TRUE(item("MnuPruefen")->isEnabled());

    // The default printer is second in the list of installed ones, so this fails if the box simply
    // stays on its first entry.
    EXPECT_EQ(window->printerBox()->currentText(), "Labor");
    EXPECT_EQ(window->printerBox()->count(), 2);
    for (QWidget* w : {static_cast<QWidget*>(window->cmdPrint()), static_cast<QWidget*>(window->cmdOpen()),
                       static_cast<QWidget*>(window->cmdSave())})
        EXPECT_TRUE(w->isEnabled());
}

// Flex time and legal break each add a line to the panel. The list gives up the height for them,
// and what lies below the lines has to move down.
TEST_F(FrmStatistikTest, OptInLinesLengthenThePanel)
{
    open(weekLog());
    ASSERT_TRUE(window);
    // Measured without the extra lines, as the reference for the height after reopening.
    const int listHeight = window->listStatistik()->height();
    EXPECT_FALSE(window->extraValueLabel(0)->isVisible());
    EXPECT_FALSE(window->extraValueLabel(1)->isVisible());
    delete window.data();
    flush();

    // Hours and minutes without a colon: 0830 is 8:30 and includes the break, which is why
    // Monday's 08:00 to 16:30 comes out at exactly zero.
    settings.Save("WorkingTime", "0830");
    settings.Save("FlexTime", "1");
    settings.Save("LegalBreak", "1");
    open(weekLog());
    ASSERT_TRUE(window);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(window->extraCaptionLabel(i)->isVisible());
        EXPECT_TRUE(window->extraValueLabel(i)->isVisible());
    }
    EXPECT_EQ(window->extraCaptionLabel(0)->text(), "Gleitzeit:");
    // 0, +30 (the day without break keeps the legal 30 minutes), -4:00, -0:50, -0:30
    EXPECT_EQ(window->extraValueLabel(0)->text(), "-04:50");
    EXPECT_EQ(window->extraValueLabel(1)->text(), "0 Tage");
    // 30 minutes less than the 35:40 without the legal break: Tuesday, logged without a break, now
    // has one deducted as well.
    EXPECT_EQ(values(*window).at(1), "35 Stunden 10 Minuten");
    // The two lines take 630 / 15 = 42 pixels from the list, 21 each. One pixel of rounding is
    // allowed.
    EXPECT_NEAR(window->listStatistik()->height(), listHeight - 2 * 315 / 15, 1);
    EXPECT_GT(window->findChild<QCheckBox*>("CheckAzFormat")->y(),
              window->extraCaptionLabel(1)->geometry().bottom());

    // The picture of the README, when asked for.
    const QString docs = qEnvironmentVariable("KALOTRIX_DOCS_DIR");
    // Stays at the end of the test, because it replaces the window and changes the clock and the
    // settings that the checks above rely on. Without the variable nothing is written.
    if (!docs.isEmpty()) {
        delete window.data();
        flush();
        clock.set(QDate(2026, 12, 15), QTime(10, 0));
        settings.Save("WorkingTime", "0800");
        open(DemoLog::content(), "kalotrix.test");
        window->resize(640, 620);
        EXPECT_TRUE(window->grab().save(docs + "/analysis-flextime.png"));
    }
}

// Reading happens inside open(), so the test cannot look at the progress from its own line of
// code. It queues a function that runs whenever the reading processes events and notes what is on
// the screen.
TEST_F(FrmStatistikTest, ReadingShowsItsProgressAboveEverything)
{
    // Set before opening, so that the progress window, the analysis and later the window of the
    // faulty days can all be checked for it.
    state.OnTop = 1;
    struct Seen
    {
        QString text;
        int max;
        bool onTop;
    };
    QList<Seen> seen;
    QObject receiver; // its pending calls end with the test
    // Looks at the progress window each time the reading lets events run.
    std::function<void()> look = [&] {
        // The fixture's window pointer is not yet set while open() runs, so the progress window
        // has to be searched among the application's top-level widgets.
        const auto windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(), [](QWidget* w) {
            return qobject_cast<FrmProgress*>(w) && w->isVisible();
        });
        if (found != windows.end()) {
            // The search above has already checked the type, so the plain cast is enough.
            auto* p = static_cast<FrmProgress*>(*found);
            const Seen now{p->text()->text(), p->bar()->Max(),
                           p->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
            // The function may run many times during one phase; a phase is noted once, when its
            // text differs from the last one.
            if (seen.isEmpty() || seen.last().text != now.text)
                seen.append(now);
        }
        // Queues itself again until both phases are seen. It captures by reference, including
        // itself, so it must not outlive this test; the receiver's end takes care of a call still
        // pending.
        if (seen.size() < 2)
            QMetaObject::invokeMethod(&receiver, look, Qt::QueuedConnection);
    };
    // Has to be queued before open(), or the reading would be over before the first look.
    QMetaObject::invokeMethod(&receiver, look, Qt::QueuedConnection);
    open(weekLog());
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].text, "Initialisiere...");
    EXPECT_EQ(seen[1].text, "Lade Daten...");
    EXPECT_EQ(seen[1].max, 5); // the days without today
    EXPECT_TRUE(seen[1].onTop);
    EXPECT_EQ(window->progressWindow(), nullptr);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    item("MnuPruefen")->trigger();
    ASSERT_NE(window->faultyDaysWindow(), nullptr);
    EXPECT_TRUE(window->faultyDaysWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A day that cannot be read does not stop the reading: it is named in one warning and the other
// days are listed.
TEST_F(FrmStatistikTest, FaultyDaysAreNamedAndLeftOut)
{
    // A section with a begin but no end has no span to count. It lies a week before weekLog(), so
    // the five listed days are the same as without it.
    const QByteArray noEnd = analysis_test::section("Freitag, 04.12.2026", {{"Beginn", "08:00:00"}});
    open(noEnd + weekLog());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text,
              AnalysisTexts::faultyDaysWarning(1, dir.file("kalotrix.2026"), "04.12.2026\r\n"));
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Warning);
    EXPECT_FALSE(dialogs.boxes[0].question);
    EXPECT_EQ(dialogs.boxes[0].owner, window.data());
    // Six past days are in the file; the faulty one is missing from the list.
    EXPECT_EQ(window->listStatistik()->count(), 5);
}

// With a shared log folder the window reads every computer's file of the year:
// days merged, a day that cannot be merged named with its computers, and a
// sync service's conflict copy named once, not at every reading.
TEST_F(FrmStatistikTest, SharedLogFolderMergesTheComputers)
{
    TempDir shared;
    settings.Save("LogFolder", shared.path());
    settings.Save("ComputerName", "office");
    const QDate thursday(2026, 12, 10);
    const QDate friday(2026, 12, 11);
    // Thursday's halves add up: 4:00 at the office and 3:30 on the laptop make 7:30, while the
    // span runs from the first begin to the last end. The hour between them is not counted as
    // work.
    TempDir::write(shared.file("kalotrix-office.2026"), day(thursday, "08:00:00", "12:00:00", "04:00") +
                                                            day(friday, "08:00:00", "16:00:00", "08:00"));
    // The laptop's Friday has an end that is no time of day. That spoils the merged Friday,
    // although the office's part of it is readable.
    TempDir::write(shared.file("kalotrix-laptop.2026"), day(thursday, "13:00:00", "16:30:00", "03:30") +
                                                            day(friday, "17:00:00", "kaputt", "01:00"));
    // The name does not fit a computer's own file. Its Thursday, 08:00 to 11:00, must not enter
    // the merge; if it did, the 7:30 expected below would be off.
    const QString copy = "kalotrix-office (conflicted copy 2026-12-12).2026";
    TempDir::write(shared.file(copy), day(thursday, "08:00:00", "11:00:00", "03:00"));

    openPath(shared.file("kalotrix-office.2026"));
    ASSERT_EQ(window->listStatistik()->count(), 1);
    EXPECT_EQ(window->listStatistik()->item(0)->text(), "Do,10.12.26   08:00-16:30 Uhr   07:30 Std.");
    const QStringList shown = dialogs.texts();
    ASSERT_EQ(shown.size(), 2);
    // Both computers are named, since the day is left out for both and the user has to know which
    // files to look at.
    EXPECT_TRUE(shown[0].contains("Freitag, 11.12.2026 (laptop)\r\nFreitag, 11.12.2026 (office)"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(copy)) << shown[1].toStdString();

    // The second window works with the same settings, state and folder as the first, so what was
    // remembered about the copy still applies. The recorded boxes are cleared to see only its own.
    delete window.data();
    flush();
    dialogs.boxes.clear();
    openPath(shared.file("kalotrix-office.2026"));
    EXPECT_EQ(dialogs.texts().size(), 1); // the faulty day again, the copy no more
    EXPECT_EQ(window->listStatistik()->count(), 1);
}

// 08:00-12:00 at the office and 13:00-17:00 on the laptop is a right day: the
// check accepts the union and checks each computer's file against its own
// span; the repair writes this computer's file alone and names the laptop's as
// the laptop's to repair.
TEST_F(FrmStatistikTest, TwoComputersCheckEachFileAndRepairOnlyTheirOwn)
{
    TempDir shared;
    settings.Save("LogFolder", shared.path());
    settings.Save("ComputerName", "office");
    const QString office = shared.file("kalotrix-office.2026");
    const QString laptop = shared.file("kalotrix-laptop.2026");
    // Thursday is right in both files. The faults lie on different days: the office logs 05:00 for
    // a span of 4:00 on Wednesday, the laptop 02:00 for a span of 1:00 on Tuesday.
    const QByteArray officeRight = day(QDate(2026, 12, 10), "08:00:00", "12:00:00", "04:00");
    const QByteArray officeWrong = officeRight + day(QDate(2026, 12, 9), "08:00:00", "12:00:00", "05:00");
    const QByteArray laptopRight = day(QDate(2026, 12, 10), "13:00:00", "17:00:00", "04:00");
    const QByteArray laptopWrong = laptopRight + day(QDate(2026, 12, 8), "09:00:00", "10:00:00", "02:00");
    // The computer's name comes before the usual line, and the time worked out from the span
    // stands in brackets after the logged one.
    const QString officeLine = "(office) Mi,09.12.26   08:00-12:00 Uhr   05:00 Std.[04:00]";
    const QString laptopLine = "(laptop) Di,08.12.26   09:00-10:00 Uhr   02:00 Std.[01:00]";
    const QString others = AnalysisTexts::othersToRepair({"kalotrix-laptop.2026"});
    struct Case
    {
        const char* name;
        QByteArray office;
        QByteArray laptop;
        QString shown;        // in the faulty days' window, or else in a box
        bool repairable;      // this computer's own file differs
        QByteArray copy = {}; // a sync service's conflict copy of our own file
    };
    const QString copy = "kalotrix-office (conflicted copy 2026-12-12).2026";
    // The window with the repair button appears when this computer's own file differs, as only
    // that file can be mended from here. In the other cases a plain box tells the result, even if
    // faults were found.
    const Case cases[] = {
        {"both right", officeRight, laptopRight, AnalysisTexts::workTimesCorrect(), false},
        {"only the laptop's differs", officeRight, laptopWrong, laptopLine + "\r\n\r\n" + others, false},
        {"only our own differs", officeWrong, laptopRight, officeLine, true},
        {"both differ", officeWrong, laptopWrong, laptopLine + "\r\n" + officeLine + "\r\n\r\n" + others,
         true},
        {"a conflict copy of our own differs", officeRight, laptopRight,
         officeLine + "\r\n\r\n" + AnalysisTexts::ownCopiesLeft({copy}), false, officeWrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, since a repair in the case before may have
        // changed the office's file.
        TempDir::write(office, c.office);
        TempDir::write(laptop, c.laptop);
        if (!c.copy.isEmpty())
            TempDir::write(shared.file(copy), c.copy);
        dialogs.boxes.clear();
        dialogs.saved.clear();
        openPath(office);
        ASSERT_TRUE(window);
        // Nothing but the notice of a conflict copy.
        EXPECT_EQ(dialogs.boxes.size(), c.copy.isEmpty() ? 0 : 1) << dialogs.texts().join('\n').toStdString();
        // Drops the notice from opening, so that the boxes compared next come from the check
        // alone.
        dialogs.boxes.clear();
        item("MnuPruefen")->trigger();
        FrmFehler* fehler = window->faultyDaysWindow();
        if (!c.repairable) {
            EXPECT_EQ(fehler, nullptr);
            EXPECT_EQ(dialogs.texts(), QStringList({c.shown}));
        } else {
            ASSERT_NE(fehler, nullptr);
            EXPECT_TRUE(fehler->isVisible());
            // The text field returns its text with plain line feeds, whereas the messages are
            // built with CR LF.
            EXPECT_EQ(fehler->errorText()->toPlainText(), QString(c.shown).replace("\r\n", "\n"));
            // The answer is a path and the index of the chosen file type. It names the office's
            // own file, so the repair writes over the log.
            dialogs.saveAnswers = {{office, 0}};
            fehler->cmdFix()->click();
            ASSERT_EQ(dialogs.saved.size(), 1);
            EXPECT_EQ(dialogs.saved[0].place, office); // this computer's file, not a merged one
            // The repair window goes away deferred; without this it would still be found.
            flush();
            EXPECT_EQ(window->faultyDaysWindow(), nullptr);
            // Our own sections mended against their own span; the lunch hour never became work.
            const QByteArray saved = TempDir::read(office);
            // Thursday was right and still ends at 12:00. Had the merged day been written into
            // this file, it would read 08:00 to 17:00.
            EXPECT_TRUE(saved.contains("[Donnerstag, 10.12.26]\r\nBeginn=08:00\r\nEnde=12:00\r\n"
                                       "Arbeitszeit=04:00\r\n"))
                << saved.toStdString();
            EXPECT_TRUE(saved.contains("[Mittwoch, 09.12.26]\r\nBeginn=08:00\r\nEnde=12:00\r\n"
                                       "Arbeitszeit=04:00\r\n"))
                << saved.toStdString();
        }
        // Checked after each case, with and without a repair: the laptop's file has to stay as it
        // was, byte for byte.
        EXPECT_EQ(TempDir::read(laptop), c.laptop);
        if (!c.copy.isEmpty()) {
            // The copy is only reported, never mended. It is then removed so that the listing of
            // the folder below holds just the two logs.
            EXPECT_EQ(TempDir::read(shared.file(copy)), c.copy);
            QFile::remove(shared.file(copy));
        }
        // The write's lock and backup stay at home: only the two records lie in the folder.
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"kalotrix-laptop.2026", "kalotrix-office.2026"}));
        delete window.data();
        flush();
    }
}

// Runs through the ways in which reading ends without a day to show. Each one tells the user once
// and then closes the window, but only after the current event, because the reading code is still
// running inside the window.
TEST_F(FrmStatistikTest, EveryDeadEndOfReadingClosesTheWindowDeferred)
{
    struct Case
    {
        const char* name;
        QByteArray content; // empty: no file
        QList<Answer> answers;
        QString expected;
        Icon icon;
        bool question;
    };
    const QString path = dir.file("kalotrix.2026");
    // A queued Yes leads to the open dialog, which counts as cancelled because no file is queued
    // for it. The last two cases ask nothing: with days that are all faulty, or a value that is no
    // number, there is just a warning.
    const QList<Case> cases = {
        {"only today, No",
         todayOnly(),
         {Answer::No},
         AnalysisTexts::notEnoughDataQuestion(path, dir.path()),
         Icon::Information,
         true},
        {"only today, open cancelled",
         todayOnly(),
         {Answer::Yes},
         AnalysisTexts::notEnoughDataQuestion(path, dir.path()),
         Icon::Information,
         true},
        {"missing, No", {}, {Answer::No}, AnalysisTexts::fileNotFoundQuestion(path), Icon::Warning, true},
        {"missing, open cancelled",
         {},
         {Answer::Yes},
         AnalysisTexts::fileNotFoundQuestion(path),
         Icon::Warning,
         true},
        {"all faulty",
         analysis_test::section("Freitag, 04.12.2026", {{"Beginn", "08:00:00"}}),
         {},
         AnalysisTexts::allDaysFaultyWarning(1, path, "04.12.2026\r\n"),
         Icon::Warning,
         false},
        {"read error",
         day(QDate(2026, 12, 4), "08:00:00", "16:00:00", "08:00", "x"),
         {},
         AnalysisTexts::readError("Der Wert NoBreak=x im Abschnitt [Freitag, 04.12.2026] ist keine Zahl"),
         Icon::Warning,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so a file left from the case before would be found where it
        // should be missing.
        QFile::remove(path);
        if (!c.content.isEmpty())
            TempDir::write(path, c.content);
        // A fresh object drops recorded boxes and dialogs as well as answers that were not used
        // up.
        dialogs = FakeAnalysisDialogs();
        dialogs.answers = c.answers;
        openPath(path);
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.boxes[0].text, c.expected);
        EXPECT_EQ(dialogs.boxes[0].icon, c.icon);
        EXPECT_EQ(dialogs.boxes[0].question, c.question);
        EXPECT_EQ(window->progressWindow(), nullptr);
        // The open dialog may appear just after a Yes. Cases without a question have no answer and
        // count as No here.
        EXPECT_EQ(dialogs.opened.size(), c.answers.value(0, Answer::No) == Answer::Yes ? 1 : 0);
        // The window closes after the running event, not within it.
        ASSERT_TRUE(window);
        flush();
        EXPECT_FALSE(window);
        // The window clears this mark as it goes; left at 1 it would tell the rest of the program
        // that an analysis is still open.
        EXPECT_EQ(analysisOpen, 0);
    }
}

// The way out of a dead end: the user picks another log, and the same window goes on with it. No
// answer to the question is queued, as the recorded dialogs say Yes by themselves; other tests
// rely on this too.
TEST_F(FrmStatistikTest, NotEnoughDataOffersAnotherFile)
{
    TempDir::write(dir.file(DemoLog::fileName()), DemoLog::content());
    dialogs.openAnswers = {dir.file(DemoLog::fileName())};
    open(todayOnly());
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_EQ(dialogs.opened[0].title, "Logdatei öffnen");
    EXPECT_EQ(dialogs.opened[0].place, dir.path());
    EXPECT_EQ(dialogs.opened[0].filters, QStringList({"Kalotrix Logdateien (kalotrix.20?? kalotrix.test)"}));
    // A close left queued by the first, failed reading would delete the window here. That it
    // survives shows the second file has cancelled it or come before it.
    flush();
    ASSERT_TRUE(window);
    // The state follows the chosen file, so that later commands work on it and not on the log that
    // held too little.
    EXPECT_EQ(state.AnalysisLogFile, dir.file("kalotrix.test"));
    EXPECT_EQ(window->windowTitle(), "Kalotrix Logdatei-Analyse (test)");
    EXPECT_GT(window->listStatistik()->count(), 100);
    EXPECT_FALSE(item("MnuLetzteWoche")->isEnabled());
}

// With no day checked there is nothing to save or print, so those commands go off. Opening another
// file, changing the method and checking a line again have to stay possible, or the user would be
// stuck.
TEST_F(FrmStatistikTest, UncheckingTheLastLineLeavesOnlyOpeningUsable)
{
    open(weekLog());
    QListWidget* list = window->listStatistik();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(values(*window), QStringList(6, "n/a"));
    EXPECT_EQ(list->toolTip(), "0 von 5 Tagen ausgewählt ");
    EXPECT_FALSE(window->cmdSave()->isEnabled());
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    EXPECT_FALSE(item("MnuSave")->isEnabled());
    EXPECT_FALSE(item("MnuPrint")->isEnabled());
    EXPECT_FALSE(item("MnuPdf")->isEnabled());
    EXPECT_TRUE(window->cmdOpen()->isEnabled());
    EXPECT_TRUE(item("MnuOpen")->isEnabled());
    EXPECT_TRUE(window->checkAzFormat()->isEnabled());
    EXPECT_TRUE(list->isEnabled());

    // Wednesday alone: 04:30 logged less 30 minutes of break is 4:00. One checked line is enough
    // to bring the commands back.
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(window->valueLabel(0)->text(), "1 Tage");
    EXPECT_EQ(window->valueLabel(1)->text(), "4 Stunden 00 Minuten");
    EXPECT_TRUE(window->cmdSave()->isEnabled());
    EXPECT_TRUE(window->cmdPrint()->isEnabled());
    EXPECT_EQ(list->toolTip(), "1 von 5 Tagen ausgewählt ");
}

// A line is selected exactly when it is checked; a click on its text checks
// and unchecks it as a click on its box does.
TEST_F(FrmStatistikTest, ClickOnTheTextTogglesTheLineAsTheBox)
{
    open(weekLog());
    QListWidget* list = window->listStatistik();
    const auto selected = [list] {
        QList<bool> out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->isSelected();
        return out;
    };
    // Clicks a row either on its check box or on its text. The place of the box depends on the
    // style, so the style is asked for it with the same kind of option a view hands over when it
    // draws a row.
    const auto click = [list](int row, bool onTheBox) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(row));
        // Without the check indicator among the features the style reserves no room for a box, and
        // the click would miss it.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // Mouse events of a list arrive at its viewport, and the row's rectangle is in the
        // viewport's coordinates too. The text is hit 20 pixels from the row's right end, far from
        // the box on the left.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          onTheBox ? box.center()
                                   : QPoint(option.rect.right() - 20, option.rect.center().y()));
    };
    EXPECT_EQ(selected(), listChecks(*window));

    // A click must toggle exactly once. If the list's own handling and the window's both reacted,
    // the line would end up as it was and still count five days.
    click(1, false);
    EXPECT_EQ(listChecks(*window), QList<bool>({true, false, true, true, true}));
    EXPECT_EQ(window->valueLabel(0)->text(), "4 Tage");
    click(3, true);
    EXPECT_EQ(listChecks(*window), QList<bool>({true, false, true, false, true}));
    click(1, false);
    EXPECT_EQ(listChecks(*window), QList<bool>({true, true, true, false, true}));
    EXPECT_EQ(selected(), listChecks(*window));

    // Commands set the checks without a click, so the selection has to follow there as well; the
    // click afterwards starts from that state.
    item("MnuAllesAb")->trigger();
    EXPECT_EQ(selected(), QList<bool>(5, false));
    click(4, false);
    EXPECT_EQ(selected(), QList<bool>({false, false, false, false, true}));
    EXPECT_EQ(listChecks(*window), selected());
}

// 30 minutes of work cannot bear a break of 45. The break is left out, the user is told once, and
// label and value turn grey to show that it does not count.
TEST_F(FrmStatistikTest, BreakLongerThanTheWorkIsNotDeductedAndGreyed)
{
    settings.Save("Pause", "45");
    open(day(QDate(2026, 12, 7), "08:00:00", "08:30:00", "00:30") + todayOnly());
    EXPECT_EQ(dialogs.texts(), QStringList({AnalysisTexts::breakLongerThanWork()}));
    EXPECT_EQ(window->valueLabel(2)->text(), "00 Minuten");
    // Compared with the window's own colour for disabled text, so the test holds under different
    // colour schemes.
    EXPECT_EQ(window->valueLabel(2)->palette().color(QPalette::WindowText),
              window->palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_EQ(window->captionLabel(2)->palette().color(QPalette::WindowText),
              window->palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST_F(FrmStatistikTest, ADayThatCannotBeCountedLeavesTheWindowUsable)
{
    // 1440 active minutes make 24:00, which the statistics cannot read as a time of day.
    settings.Save("AzFormat", "1");
    // With the alternative method the time comes from the active minutes, and 1440 / 60 is 24:00,
    // one minute past the last valid time of day. The second day is countable and carries the
    // recovery at the end.
    open(day(QDate(2026, 12, 7), "08:00:00", "16:30:00", "08:30", "0", "1440") +
         day(QDate(2026, 12, 8), "08:00:00", "16:30:00", "08:30") + todayOnly());
    const QString error = "Die Arbeitszeit '24:00' vom Mo, 07.12.26 ist keine gültige Uhrzeit.";
    EXPECT_EQ(dialogs.texts(), QStringList({error}));
    EXPECT_FALSE(window->busy());
    EXPECT_FALSE(window->cmdSave()->isEnabled());
    EXPECT_TRUE(window->cmdOpen()->isEnabled());
    EXPECT_TRUE(window->listStatistik()->isEnabled());

    // The same day stops a command, which then leaves the table as it was.
    item("MnuArbeitszeit1")->trigger();
    // The text appears a second time, because the command runs into the same day again. A window
    // left busy after the first error would not have answered at all.
    EXPECT_EQ(dialogs.texts(), QStringList({error, error}));
    EXPECT_FALSE(window->cmdSave()->isEnabled());
    EXPECT_TRUE(window->cmdOpen()->isEnabled());
    EXPECT_EQ(listChecks(*window), QList<bool>({true, true}));
    EXPECT_FALSE(window->busy());

    // Without the unreadable day the statistics work again; the file does not have to be reopened.
    window->listStatistik()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window->valueLabel(0)->text(), "1 Tage");
    EXPECT_TRUE(window->cmdSave()->isEnabled());
}

TEST_F(FrmStatistikTest, SelectionCommandsSetTheChecksAndTheStatisticsOnce)
{
    open(weekLog());
    // Weekdays count from Monday as 1, so 2 checks Tuesday, the second row. The progress bar must
    // be back at 0 and the window free once the command returns.
    item("MnuWochentag2")->trigger();
    EXPECT_EQ(listChecks(*window), QList<bool>({false, true, false, false, false}));
    EXPECT_EQ(window->valueLabel(0)->text(), "1 Tage");
    EXPECT_EQ(window->progressBar()->Value(), 0);
    EXPECT_FALSE(window->busy());
    EXPECT_TRUE(window->listStatistik()->isEnabled());

    // 4 to 8 hours net, both bounds included: 08:30 and 04:30 less the break; 09:00 without one is more.
    item("MnuArbeitszeit1")->trigger();
    EXPECT_EQ(listChecks(*window), QList<bool>({true, false, true, true, true}));
    // MnuAllesAus checks the lines and MnuAllesAb unchecks them; the names look alike and are
    // easily mixed up.
    item("MnuAllesAus")->trigger();
    EXPECT_EQ(listChecks(*window), QList<bool>(5, true));

    // Week 50 holds all five days.
    item("MnuLetzteWoche")->trigger();
    EXPECT_EQ(listChecks(*window), QList<bool>(5, true));
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    clock.set(QDate(2026, 12, 28), QTime(8, 0)); // week 53: week 52 and 51 are empty
    // Week 52 is asked about, as the log ends before it. After the Yes the search goes on
    // backwards: week 51 holds just Monday the 14th, which was today when the log was read and is
    // not listed, so week 50 is marked.
    dialogs.answers = {Answer::Yes};
    item("MnuLetzteWoche")->trigger();
    EXPECT_EQ(dialogs.texts(),
              QStringList({AnalysisTexts::lastWeekQuestion(52), AnalysisTexts::nextWeekMarked(50)}));
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(listChecks(*window), QList<bool>(5, true));
}

// A command lets events run while it works or asks, and one of them may close the window. The
// command must notice that and stop, and the window must not be deleted underneath it.
TEST_F(FrmStatistikTest, ClosingDuringACommandStopsIt)
{
    open(weekLog());
    // The close arrives while the command lets pending events run.
    QMetaObject::invokeMethod(
        window, [this] { window->close(); }, Qt::QueuedConnection);
    item("MnuAllesAb")->trigger();
    ASSERT_TRUE(window); // deleted only once the command has returned
    // Closing takes effect at once for the rest of the program, although the object itself lives
    // on until its deletion runs.
    EXPECT_EQ(analysisOpen, 0);
    EXPECT_FALSE(window->isVisible());
    flush();
    EXPECT_FALSE(window);

    // And while a command's question is open.
    open(weekLog());
    clock.set(QDate(2026, 12, 28), QTime(8, 0));
    // Closes from inside the question, which is then answered with Yes. The command may not carry
    // on from that: a second box about the next week would show that it did.
    dialogs.whileAsking = [this] { window->close(); };
    item("MnuLetzteWoche")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({AnalysisTexts::lastWeekQuestion(52)}));
    flush();
    EXPECT_FALSE(window);
    EXPECT_EQ(analysisOpen, 0);
}

// The whole path of a repair: the check lists Thursday's fault, a save dialog is cancelled, then
// the log is overwritten and read anew.
TEST_F(FrmStatistikTest, CheckAndRepairReloadTheCorrectedFile)
{
    open(weekLog());
    item("MnuPruefen")->trigger();
    FrmFehler* fehler = window->faultyDaysWindow();
    ASSERT_NE(fehler, nullptr);
    EXPECT_TRUE(fehler->isVisible());
    EXPECT_TRUE(fehler->isModal());
    EXPECT_EQ(fehler->windowTitle(), "Fehlerhafte Arbeitszeiten gefunden");
    // 08:00 to 16:00 is eight hours, given in brackets behind the 07:40 that was logged.
    EXPECT_EQ(fehler->errorText()->toPlainText(), "Do,10.12.26   08:00-16:00 Uhr   07:40 Std.[08:00]");
    // The repair keeps the logged time of a day that ends before it begins.
    EXPECT_TRUE(fehler->findChild<QLabel*>("LblFehler")
                    ->text()
                    .endsWith("speichern. Tage mit Ende vor Beginn bleiben unverändert."));

    // A cancelled save dialog keeps the window open.
    fehler->cmdFix()->click();
    // No path is queued for the dialog, and the recorded dialogs treat that as cancelled.
    ASSERT_EQ(dialogs.saved.size(), 1);
    EXPECT_EQ(dialogs.saved[0].title, "Logdatei speichern");
    EXPECT_EQ(dialogs.saved[0].place, dir.file("kalotrix.2026"));
    EXPECT_EQ(dialogs.saved[0].filters,
              QStringList({"Kalotrix Logdatei (kalotrix.2026)", "Alle Dateien (*)"}));
    EXPECT_EQ(dialogs.saved[0].owner, fehler);
    EXPECT_TRUE(fehler->isVisible());

    // Saved over the log itself, after the question.
    dialogs.saveAnswers = {{dir.file("kalotrix.2026"), 0}};
    fehler->cmdFix()->click();
    // Writing over an existing file needs a question first; it is the only box in this test so
    // far, so the cancelled attempt has shown none.
    EXPECT_EQ(dialogs.texts(), QStringList({AnalysisDialogs::overwriteQuestion(dir.file("kalotrix.2026"))}));
    flush();
    EXPECT_EQ(window->faultyDaysWindow(), nullptr);
    const QByteArray saved = TempDir::read(dir.file("kalotrix.2026"));
    EXPECT_TRUE(
        saved.contains("[Donnerstag, 10.12.26]\r\nBeginn=08:00\r\nEnde=16:00\r\nArbeitszeit=08:00\r\n"));
    // Today's section is not in the list, yet it has to come through the repair, or the running
    // day would be lost from the log.
    EXPECT_TRUE(saved.endsWith("[Montag, 14.12.2026]\r\nBeginn=08:00\r\nEnde=08:00\r\nArbeitszeit=00:00\r\n"
                               "NoBreak=0\r\nTimeCount=0\r\n"));

    // The window read the corrected file anew.
    EXPECT_EQ(window->listStatistik()->item(3)->text(), "Do,10.12.26   08:00-16:00 Uhr   08:00 Std.");
    dialogs.boxes.clear();
    item("MnuPruefen")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({"Die Arbeitszeiten sind korrekt."}));
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Information);
    EXPECT_EQ(window->faultyDaysWindow(), nullptr);
}

// The save dialog's filters are patterns, and one of them may come back as a file name. Such a
// name is refused with a warning and asked for again.
TEST_F(FrmStatistikTest, RepairProposesTheFilesOwnNameAndRefusesWildcards)
{
    struct Case
    {
        QString name;
        QString wildcard; // answered first, refused
    };
    const QList<Case> cases = {
        {"kalotrix.test", "kalotrix.20??"}, {"kalotrix.2026", "kalotrix.*"}, {"mein.log", "mein[1].log"}};
    for (const Case& c : cases) {
        dialogs.saved.clear();
        dialogs.boxes.clear();
        open(weekLog(), c.name);
        item("MnuPruefen")->trigger();
        FrmFehler* fehler = window->faultyDaysWindow();
        ASSERT_NE(fehler, nullptr);
        // Only the refused name is queued, so the second dialog is cancelled. That bounds the loop
        // of asking again.
        dialogs.saveAnswers = {{dir.file(c.wildcard), 0}};
        fehler->cmdFix()->click();
        ASSERT_EQ(dialogs.saved.size(), 2) << c.name.toStdString(); // asked again, then cancelled
        EXPECT_EQ(dialogs.saved[0].place, dir.file(c.name));
        // The first filter is the file's own name: its suffix is the one a dialog would put in.
        EXPECT_EQ(dialogs.saved[0].filters.first(), "Kalotrix Logdatei (" + c.name + ")");
        // The second dialog starts from what was entered, so the user can correct it instead of
        // typing it anew.
        EXPECT_EQ(dialogs.saved[1].place, dir.file(c.wildcard));
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.boxes[0].icon, Icon::Warning);
        EXPECT_TRUE(dialogs.boxes[0].text.contains(c.wildcard)) << dialogs.boxes[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.file(c.wildcard)));
        // The refusal has to come before the write begins, so not even its lock file may be there.
        EXPECT_FALSE(QFileInfo::exists(dir.file(c.wildcard) + ".lock"));
        EXPECT_EQ(window->faultyDaysWindow(), fehler);
        // The dialog is modal and has to go first; then the window closes, and the next case can
        // open its own log.
        fehler->cmdExit()->click();
        flush();
        window->close();
        flush();
    }
}

// While the faulty days are shown, neither the analysis nor the clock that owns
// it takes input, also when the clock had no window yet (hidden in the tray).
TEST_F(FrmStatistikTest, FaultyDaysWindowIsModalToTheAnalysisAndTheClock)
{
    QWidget clockWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    clockWindow.resize(100, 100);
    TempDir::write(dir.file("kalotrix.2026"), weekLog());
    state.AnalysisLogFile = dir.file("kalotrix.2026");
    // Opened while the clock window has never been shown and so has no native window yet. It is
    // shown only afterwards, and the block has to reach it all the same.
    window = FrmStatistik::open(services(), &clockWindow);
    clockWindow.show();
    item("MnuPruefen")->trigger();
    QPointer<FrmFehler> fehler = window->faultyDaysWindow();
    ASSERT_TRUE(fehler);
    EXPECT_TRUE(fehler->isVisible());

    // Counts the mouse presses that reach a window and lets them pass on unchanged.
    struct Presses : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::MouseButtonPress;
            return false;
        }
    } presses;
    clockWindow.installEventFilter(&presses);
    window->installEventFilter(&presses);
    // Clicks go to the native window handles, since Qt applies modality there; events sent
    // straight to a widget would get past it. The point in the analysis lies in its top right
    // corner, away from controls that would take the press before the filter on the window sees
    // it.
    const auto clickBoth = [&] {
        QTest::mouseClick(clockWindow.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(window->width() - 5, 5));
    };
    clickBoth();
    EXPECT_EQ(presses.count, 0);

    fehler->cmdExit()->click();
    flush();
    EXPECT_FALSE(fehler);
    clickBoth();
    // The same two clicks now arrive, one at each window. This shows that the zero before came
    // from the modal dialog and not from clicks that missed.
    EXPECT_EQ(presses.count, 2);
    // The owner is local to this test, so the analysis ends here, before the owner does.
    delete window.data();
}

TEST_F(FrmStatistikTest, AFailedRepairWriteKeepsTheDialog)
{
    open(weekLog());
    item("MnuPruefen")->trigger();
    FrmFehler* fehler = window->faultyDaysWindow();
    ASSERT_NE(fehler, nullptr);
    // The folder does not exist, so the write fails at its start.
    dialogs.saveAnswers = {{dir.file("missing/kalotrix.2026"), 0}};
    fehler->cmdFix()->click();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(dialogs.boxes[0].owner, fehler);
    flush();
    // Still there after the queued calls: a failed write leaves no close pending, and the user can
    // choose another place. The state goes on naming the log that was read.
    EXPECT_EQ(window->faultyDaysWindow(), fehler);
    EXPECT_EQ(state.AnalysisLogFile, dir.file("kalotrix.2026"));
}

TEST_F(FrmStatistikTest, AlternativeMethodReadsTheActiveMinutesAndHasNoCheck)
{
    open(weekLog());
    window->checkAzFormat()->click();
    EXPECT_EQ(settings.Get("AzFormat"), "1");
    EXPECT_TRUE(window->alternativeMethod());
    // 505 active minutes are 8 hours and 25 minutes, where the regular method shows the logged
    // 08:30.
    EXPECT_EQ(window->listStatistik()->item(0)->text(), "Mo,07.12.26   08:00-16:30 Uhr   08:25 Std.");
    // The check compares the logged time with the span of the day, which says nothing about active
    // minutes; the command is off as long as this method is chosen.
    EXPECT_FALSE(item("MnuPruefen")->isEnabled());
    window->checkAzFormat()->click();
    EXPECT_EQ(settings.Get("AzFormat"), "0");
    EXPECT_TRUE(item("MnuPruefen")->isEnabled());
}

TEST_F(FrmStatistikTest, MonthsOnceFoundStayEnabledForAnotherFile)
{
    open(weekLog());
    TempDir::write(dir.file("kalotrix.2025"), day(QDate(2025, 6, 2), "08:00:00", "16:00:00", "08:00"));
    // The second log holds a single day in June 2025. Its month joins December from the first log
    // instead of replacing it.
    dialogs.openAnswers = {dir.file("kalotrix.2025")};
    window->cmdOpen()->click();
    EXPECT_EQ(window->windowTitle(), "Kalotrix Logdatei-Analyse (2025)");
    EXPECT_EQ(window->listStatistik()->count(), 1);
    EXPECT_TRUE(item("MnuMonat6")->isEnabled());
    EXPECT_TRUE(item("MnuMonat12")->isEnabled());
    EXPECT_FALSE(item("MnuLetzteWoche")->isEnabled()); // not this year's log

    dialogs.openAnswers.clear(); // cancelled: nothing changes
    window->cmdOpen()->click();
    EXPECT_EQ(state.AnalysisLogFile, dir.file("kalotrix.2025"));
    EXPECT_EQ(window->listStatistik()->count(), 1);
}

// Follows the edit command from a program that cannot start to a reread with a check. "true"
// serves as an editor that starts and ends at once.
TEST_F(FrmStatistikTest, EditorIsStartedWithThePathAndOffersToReread)
{
    struct Case
    {
        const char* editor;
        bool deleteLog;
        QList<Answer> answers;
        QStringList expected;
        bool checked; // the reread ran the check, which finds Thursday
    };
    const QString path = dir.file("kalotrix.2026");
    const QString reread =
        "Nach dem Bearbeiten sollte die Logdatei neu eingelesen und überprüft werden. Möchten "
        "Sie das jetzt tun?";
    const QList<Case> cases = {
        {"/nonexistent/kalotrix-editor",
         false,
         {},
         {"Der Editor '/nonexistent/kalotrix-editor' konnte nicht "
          "gestartet werden."},
         false},
        {"true", true, {}, {"Die Logdatei '" + path + "' wurde nicht gefunden."}, false},
        {"true", false, {Answer::No}, {reread}, false},
        {"true", false, {Answer::Yes}, {reread}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        open(weekLog());
        // Saved while the window is already open, so the command has to read the setting at the
        // moment it runs.
        settings.Save("Editor", c.editor);
        // Deleted after reading: the list still shows the days, but there is no longer a file to
        // hand to the editor.
        if (c.deleteLog)
            QFile::remove(path);
        dialogs = FakeAnalysisDialogs();
        dialogs.answers = c.answers;
        item("MnuEdit")->trigger();
        EXPECT_EQ(dialogs.texts(), c.expected);
        EXPECT_EQ(dialogs.boxes.value(0).icon,
                  c.expected.value(0) == reread ? Icon::Question : Icon::Warning);
        // weekLog() holds Thursday's wrong time, so a check that really ran has to open the window
        // of the faulty days.
        EXPECT_EQ(window->faultyDaysWindow() != nullptr, c.checked);
        EXPECT_TRUE(window->isVisible());
        delete window.data();
        flush();
    }
}

TEST_F(FrmStatistikTest, PrintingAsksAndPrintsOnTheChosenPrinter)
{
    open(weekLog());
    // Chooses the printer that is not the default one; otherwise the test could not tell the
    // choice from the preset.
    window->printerBox()->setCurrentIndex(0);
    dialogs.answers = {Answer::No};
    window->cmdPrint()->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Möchten Sie die Logdatei 'kalotrix.2026' drucken?"}));
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Question);
    EXPECT_TRUE(printers.printedOn.isEmpty());

    window->listStatistik()->item(0)->setCheckState(Qt::Unchecked);
    // The queued No is used up and the question is now answered with Yes. The job must carry the
    // four checked days and the statistics exactly as the labels show them.
    item("MnuPrint")->trigger();
    EXPECT_EQ(printers.printedOn, QStringList({"Büro"}));
    EXPECT_EQ(printers.lastJob.SelectedDays.size(), 4);
    EXPECT_EQ(printers.lastJob.statistics, values(*window));
    EXPECT_TRUE(window->cmdPrint()->isEnabled());

    // A failure is reported in the printer's own words, and the button works again afterwards.
    printers.result = Outcome::failed("Der Bericht konnte nicht gedruckt werden.");
    window->cmdPrint()->click();
    EXPECT_EQ(dialogs.texts().last(), "Der Bericht konnte nicht gedruckt werden.");
    EXPECT_EQ(dialogs.boxes.last().icon, Icon::Warning);
    EXPECT_TRUE(window->cmdPrint()->isEnabled());
}

TEST_F(FrmStatistikTest, WithoutPrinterPrintingStaysOffAndAPdfIsWritten)
{
    printers.installed.clear();
    open(weekLog());
    // The single entry is a notice, not a printer, so the box is disabled and cannot be chosen
    // from.
    EXPECT_EQ(window->printerBox()->count(), 1);
    EXPECT_EQ(window->printerBox()->currentText(), "Kein Drucker verfügbar");
    EXPECT_FALSE(window->printerBox()->isEnabled());
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    EXPECT_FALSE(item("MnuPrint")->isEnabled());
    // Checking a line brings the save and print commands back in general; without a printer the
    // print button must be left out of that.
    window->listStatistik()->item(0)->setCheckState(Qt::Unchecked);
    window->listStatistik()->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    window->cmdPrint()->click();
    EXPECT_TRUE(dialogs.boxes.isEmpty());

    ASSERT_TRUE(item("MnuPdf")->isEnabled());
    // The name is entered without a suffix, and ".pdf" is added to it, as the file read below
    // shows.
    dialogs.saveAnswers = {{dir.file("bericht"), 0}};
    item("MnuPdf")->trigger();
    ASSERT_EQ(dialogs.saved.size(), 1);
    EXPECT_EQ(dialogs.saved[0].title, "Als PDF speichern");
    // The proposed name joins the log's name and its year without the dot: kalotrix.2026 becomes
    // kalotrix2026.pdf.
    EXPECT_EQ(dialogs.saved[0].place, dir.file("kalotrix2026.pdf"));
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(TempDir::read(dir.file("bericht.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(item("MnuPdf")->isEnabled());
    // Up to here the PDF is checked by its first bytes alone; reading its text takes the external
    // program.
    KALOTRIX_REQUIRE(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils)");
    const QString text = pdfText(dir.file("bericht.pdf"));
    EXPECT_TRUE(text.contains("Kalotrix Logdatei - Seite 1/1"));
    EXPECT_TRUE(text.contains("Di, 08.12.26"));
    EXPECT_TRUE(text.contains("35 Stunden 40 Minuten"));
}

TEST_F(FrmStatistikTest, CsvIsSavedWithTheChosenSeparatorAfterAskingToOverwrite)
{
    open(weekLog());
    const QString csv = dir.file("kalotrix2026.csv");
    // Index 1 is the second of the two CSV types, the one separated by semicolons. Both share the
    // suffix, so the index alone decides on the separator.
    dialogs.saveAnswers = {{csv, 1}};
    window->cmdSave()->click();
    ASSERT_EQ(dialogs.saved.size(), 1);
    EXPECT_EQ(dialogs.saved[0].title, "Logdatei speichern");
    EXPECT_EQ(dialogs.saved[0].place, csv);
    EXPECT_EQ(dialogs.saved[0].filters,
              QStringList({"CSV (Durch Komma getrennt) (*.csv)", "CSV (Durch Semikolon getrennt) (*.csv)"}));
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected lines end with one.
    const QList<QByteArray> lines = TempDir::read(csv).split('\n');
    ASSERT_GE(lines.size(), 6);
    // The umlaut is a single byte, so the file is not UTF-8. The time stamp comes from the test's
    // clock.
    EXPECT_EQ(lines[0], "Kalotrix Logdatei-Analyse - Regul\xe4re Berechnung (14.12.2026 08:00:00)\r");
    EXPECT_EQ(lines[2], "Arbeitstag;Wochentag;Datum;Beginn;Ende;Summe;Bemerkung\r");
    EXPECT_EQ(lines[4], "2;Di;08.12.26;08:00;17:00;09:00 ;keine Pause\r");

    // No to replacing it shows the dialog again; cancelling there keeps the file.
    const QByteArray before = TempDir::read(csv);
    dialogs.saveAnswers = {{csv, 0}};
    dialogs.answers = {Answer::No};
    item("MnuSave")->trigger();
    EXPECT_EQ(dialogs.texts(), QStringList({AnalysisDialogs::overwriteQuestion(csv)}));
    // One dialog from the first save and two from this one: the attempt that was not to replace
    // the file, and the next one, which is cancelled.
    ASSERT_EQ(dialogs.saved.size(), 3);
    EXPECT_EQ(dialogs.saved[2].place, csv);
    EXPECT_EQ(TempDir::read(csv), before);

    dialogs.saveAnswers = {{csv, 0}};
    window->cmdSave()->click();
    // The file now has commas: type 0 was chosen, and the question about replacing it was answered
    // with Yes.
    EXPECT_TRUE(TempDir::read(csv).contains("2,Di,08.12.26,08:00,17:00,09:00 ,keine Pause\r\n"));

    dialogs.boxes.clear();
    dialogs.saveAnswers = {{dir.file("missing/x.csv"), 0}};
    window->cmdSave()->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Die Datei '" + dir.file("missing/x.csv") +
                                            "' konnte nicht geschrieben werden."}));
}

TEST_F(FrmStatistikTest, PopUpMenuHasEveryEntryInOrderAndOnlyOverLines)
{
    // This window has been given no log, so its list is empty and the menu must refuse to open.
    FrmStatistik empty(services());
    EXPECT_FALSE(empty.ShowPopUp(QPoint(10, 10)));

    open(weekLog());
    QStringList entries;
    for (QAction* a : window->popUpMenu()->actions())
        entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, QStringList({"Öffnen...",
                                    "Drucken...",
                                    "Als PDF speichern...",
                                    "Speichern...",
                                    "Diagramm...",
                                    "Abwesenheiten...",
                                    "Monatsübersicht...",
                                    "Bearbeiten",
                                    "Aktualisieren",
                                    "-",
                                    "Alles auswählen",
                                    "Alles abwählen",
                                    "-",
                                    "Wochentage auswählen",
                                    "Wochen auswählen",
                                    "Monat auswählen",
                                    "Pausenzeiten auswählen",
                                    "Arbeitszeiten auswählen",
                                    "-",
                                    "Arbeitszeiten prüfen",
                                    "-",
                                    "Hilfe",
                                    "-",
                                    "Schließen"}));
    // Reads a submenu through the action that carries it in the main menu.
    auto texts = [this](const QString& submenu) {
        QStringList out;
        for (QAction* a : item(submenu)->menu()->actions())
            out << a->text();
        return out;
    };
    EXPECT_EQ(texts("MnuWochentage"),
              QStringList({"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}));
    EXPECT_EQ(texts("MnuWochen"),
              QStringList({"Alle vollständigen", "Alle unvollständigen", "Letzte Arbeitswoche"}));
    EXPECT_EQ(texts("MnuMonat").size(), 12);
    EXPECT_EQ(texts("MnuPausen"), QStringList({"Tage ohne Pause", "Tage mit Pause"}));
    EXPECT_EQ(texts("MnuArbeitszeiten"), QStringList({"Weniger als 4 Stunden", "Zwischen 4 und 8 Stunden",
                                                      "Zwischen 8 und 9 Stunden", "Mehr als 9 Stunden"}));

    // The right button's release over the table opens it.
    QWidget* viewport = window->listStatistik()->viewport();
    // Only the release is sent, as that is what opens the menu.
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(20, 5));
    EXPECT_TRUE(window->popUpMenu()->isVisible());
    window->popUpMenu()->hide();

    // Catches the address that would go to the browser, so the test starts none.
    UrlCatcher browser("file");
    item("MnuHilfe")->trigger();
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_TRUE(browser.urls[0].toLocalFile().endsWith("/topic-30.html"));

    item("MnuClose")->trigger();
    flush();
    EXPECT_FALSE(window);
}

TEST_F(FrmStatistikTest, SizeHasALowerLimitAndTheLayoutFollows)
{
    open(weekLog());
    EXPECT_EQ(window->minimumSize(), QSize(357, 350));
    // Both sizes are below the minimum, and Qt holds the window at 357 by 350.
    window->resize(200, 200);
    EXPECT_EQ(window->size(), QSize(357, 350));
    const QRect list = window->listStatistik()->geometry();
    EXPECT_GT(list.height(), 0);
    QWidget* buttons = window->findChild<QWidget*>("PicButtons");
    QWidget* frame2 = window->findChild<QWidget*>("Frame2");
    // The buttons keep their distance to the right edge and the frame moves with that edge, so
    // both are measured before the window grows.
    const int buttonsRight = window->width() - buttons->geometry().right();
    const int frameLeft = frame2->x();

    window->resize(357 + 150, 350 + 100);
    EXPECT_EQ(window->listStatistik()->height(), list.height() + 100);
    EXPECT_EQ(window->listStatistik()->width(), list.width() + 150);
    EXPECT_EQ(window->width() - buttons->geometry().right(), buttonsRight);
    // A QRect's bottom() is the last row inside it, so one more pixel gives the first row below
    // the list; the buttons start 204 pixels further down.
    EXPECT_EQ(buttons->y(), window->listStatistik()->geometry().bottom() + 1 + 204);
    EXPECT_EQ(frame2->x(), frameLeft + 150);
    EXPECT_EQ(window->progressBar()->width(), window->listStatistik()->width());
    // Nothing leaves the window.
    EXPECT_LE(buttons->geometry().bottom(), window->height());
}

TEST_F(FrmStatistikTest, EscapeClosesTheWindow)
{
    open(weekLog());
    window->activateWindow();
    // The key goes to the list, which usually has the focus, so it has to find its way from there
    // to the window.
    QTest::keyClick(window->listStatistik(), Qt::Key_Escape);
    flush();
    EXPECT_FALSE(window);
    EXPECT_EQ(analysisOpen, 0);
}

TEST(QtAnalysisDialogsTest, LineBreaksOfTheTextsBecomeOneEach)
{
    // CR LF, LF CR and a lone CR each break a line once.
    EXPECT_EQ(QtAnalysisDialogs::displayText("a\r\nb\n\r\rc\rd"), "a\nb\n\nc\nd");
}

// "Monatsübersicht..." of January reads December from the log's folder without asking:
// the account that started with the first entry in December carries its balance over.
TEST_F(FrmStatistikTest, TheMonthlySheetOfJanuaryCarriesInDecember)
{
    // 8:30 including the 30 minutes of break asks for 8:00 a day. Each of the three December days
    // brings 9:30 less the break, 9:00, and so one hour more.
    settings.Save("WorkingTime", "0830");
    settings.Save("Bundesland", "NI");
    clock.set(QDate(2027, 1, 6), QTime(9, 0));
    // December: 28 to 30 worked with an hour more each, the 31st not; 1 to 3 January are free.
    QByteArray december;
    for (int d : {28, 29, 30})
        december += analysis_test::day(QDate(2026, 12, d), "08:00:00", "17:30:00", "09:30");
    // Lies beside the opened log without being opened by the test; the command has to find it
    // through the folder.
    TempDir::write(dir.file("kalotrix.2026"), december);
    open(analysis_test::day(QDate(2027, 1, 4), "08:00:00", "16:30:00", "08:30"), "kalotrix.2027");
    ASSERT_TRUE(window);
    dialogs.saveAnswers = {{dir.file("januar.csv"), 2}};
    // The question for the month runs an event loop of its own and blocks the call below. The
    // answer therefore has to be queued beforehand; it runs once that loop is up.
    QTimer::singleShot(0, [] {
        auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(input, nullptr);
        input->setTextValue("01.2027");
        input->accept();
    });
    window->MnuMonatsuebersichtClick();
    const QByteArray sheet = TempDir::read(dir.file("januar.csv"));
    // +3:00 less the 31st's 8 hours; then the 5th missing.
    EXPECT_TRUE(sheet.contains("\r\n\xdc"
                               "bertrag aus dem Vormonat;-05:00\r\n"))
        << sheet.toStdString();
    // January starts at -5:00. The 4th meets the target exactly, the 5th is missing with 8 hours,
    // and the 6th is today and does not count yet: -13:00.
    EXPECT_TRUE(sheet.contains("\r\n\xdc"
                               "bertrag in den Folgemonat;-13:00\r\n"))
        << sheet.toStdString();
}

// With the details hidden, the dialog names the chosen type without its pattern; the
// semicolon CSV must still be found as the third type.
TEST(QtAnalysisDialogsTest, TheChosenFileTypeIsFoundWithoutItsPattern)
{
    const QStringList filters = {QStringLiteral("PDF-Dateien (*.pdf)"),
                                 QStringLiteral("CSV (Durch Komma getrennt) (*.csv)"),
                                 QStringLiteral("CSV (Durch Semikolon getrennt) (*.csv)")};
    // The two CSV types have the same pattern, so neither the pattern nor the suffix can tell them
    // apart; only the words before the brackets do.
    for (int chosen = 0; chosen < filters.size(); ++chosen) {
        QFileDialog dialog;
        // Qt's own dialog is used, as a native one of the desktop may not follow the option that
        // hides the patterns.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(chosen));
        EXPECT_EQ(QtAnalysisDialogs::filterIndex(filters, dialog.selectedNameFilter()), chosen)
            << dialog.selectedNameFilter().toStdString();
    }
    // With the pattern still in place the type has to be found as well.
    EXPECT_EQ(QtAnalysisDialogs::filterIndex(filters, filters.at(2)), 2);
    // "CSV" is only the beginning of two types and matches neither; the result falls back to the
    // first type.
    EXPECT_EQ(QtAnalysisDialogs::filterIndex(filters, QStringLiteral("CSV")), 0);
}

TEST_F(FrmStatistikTest, HelpWithoutABrowserSaysSoAndNamesThePage)
{
    open(weekLog());
    // Neither a browser nor xdg-open can be found.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    // An empty search path hides the programs from this process. The environment is shared by the
    // whole test program, so both values were kept above.
    qputenv("PATH", "");
    qunsetenv("BROWSER");
    QString shown;
    // The message is a real message box that blocks the command, so its reader has to be queued
    // first. If no box comes up, the text stays empty and the checks at the end fail.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    item("MnuHilfe")->trigger();
    // Restored before the checks, so that tests running later find their programs whatever the
    // outcome here.
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    EXPECT_TRUE(shown.contains("xdg-open")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/topic-30.html")) << shown.toStdString();
}
