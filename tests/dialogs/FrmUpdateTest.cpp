/*
 * Runs the update dialog against a test server, with an empty server address and from the
 * application's menu. open() hands the server address over through the settings, settled() and
 * closed() turn the dialog's captions and the shared dialogOpen flag into conditions to wait for,
 * and FakeMessages supplies the answers and records the questions. One table covers the outcomes
 * of a check and an install; the other tests cover closing during preparation, texts and layout,
 * and reopening. Server rules and the backend's hold have to be set before open(), because the
 * check starts with the dialog.
 */
#include "dialogs/FrmUpdate.h"

#include "app/Kalotrix.h"
#include "clock/FrmMain.h"
#include "support/FakeMessages.h"
#include "update/HeldUpdateBackend.h"
#include "update/InternetReleaseTest.h"
#include "update/UpdateTexts.h"
#include "widgets/ProBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Mode = TestUpdateServer::Mode;
using Answer = MessageService::Answer;

namespace {

const QString kNoConnection = "Es konnte keine Verbindung zum Update-Server hergestellt werden.";
const QString kCancelQuestion =
    "Kalotrix überträgt Daten aus dem Internet. Möchten Sie den Download abbrechen?";

} // namespace

// The window over the update's steps (InternetUpdateTest has the broken
// server's table): what it shows, what it asks, and that every way out hides
// and closes it.
class FrmUpdateTest : public InternetReleaseTest
{
protected:
    // The dialog is not given the address directly, so it has to be in the settings before the
    // constructor runs. dialogOpen, settings and messages belong to the fixture, which outlives
    // the dialog a test body holds.
    std::unique_ptr<FrmUpdate> open(const QString& base, UpdateBackend& with)
    {
        settings.Save("UpdateServer", base);
        auto dialog = std::make_unique<FrmUpdate>(FrmUpdate::Services{
            settings, messages, with, dialogOpen, dir.file("data"), dir.file("install"), starter(),
            [] { return true; }, kLimits, kRunning, false, std::chrono::milliseconds(0)});
        dialog->show();
        return dialog;
    }
    std::unique_ptr<FrmUpdate> open(const QString& base) { return open(base, backend); }
    // True when the check has ended: the dialog shows one of its two results or has closed itself,
    // as it does once the user gives up on a missing connection. The caption for a missing server
    // is not among them, so that test waits for the caption to leave "Bereit" instead.
    bool settled(FrmUpdate& d) const
    {
        const QString c = d.progressBar()->Caption();
        return dialogOpen == 0 || c == "Ihre Version ist aktuell" || c == "Update verfügbar";
    }
    bool closed(FrmUpdate& d) const { return dialogOpen == 0 && !d.isVisible(); }

    FakeMessages messages;
    LinkedUpdateBackend backend;
    // 1 from open() until the dialog closes, then 0; the tests read it to tell a closed dialog
    // from one that is merely hidden.
    std::uint8_t dialogOpen = 0;
};

TEST_F(FrmUpdateTest, OneWindowPerOutcome)
{
    TestUpdateServer loopback(dir.file("srv"));
    ASSERT_TRUE(loopback.listening());
    struct Row
    {
        const char* what;
        std::function<void()> setUp;
        // Replies for the questions in asked, in the same order: Yes then Cancel retries the
        // connection once and gives up at the second question.
        QList<Answer> answers;
        bool update = false; // "Weiter >"
        bool cancelInTransfer = false;
        QString caption; // the dialog stays open with it; empty: it closed
        QStringList asked;
        QStringList informed;
        bool installs = false;
    };
    // Members left out keep their defaults, so a row without a caption is one whose dialog closes
    // by itself or through the cancelled transfer.
    const Row rows[] = {
        {"up to date",
         [&] { TempDir::write(server("version.dat"), kRunning.text().toLatin1()); },
         {},
         false,
         false,
         "Ihre Version ist aktuell"},
        {"update available",
         [&] { TempDir::write(server("history.dat"), "neu\n\nalt\n\n"); },
         {},
         false,
         false,
         "Update verfügbar"},
        {"no connection: retried, then given up",
         [&] { loopback.rules["version.dat"].mode = Mode::NotFound; },
         {Answer::Yes, Answer::Cancel},
         false,
         false,
         {},
         {kNoConnection, kNoConnection}},
        {"a failure's message",
         [&] { loopback.rules["Update.zip"].mode = Mode::Cut; },
         {},
         true,
         false,
         {},
         {},
         {"Beim Aktualisieren der Dateien ist ein Fehler aufgetreten."}},
        {"Abbrechen, Ja in the transfer",
         [&] { loopback.rules["Update.zip"].mode = Mode::Stall; },
         {Answer::Yes},
         true,
         true,
         {},
         {kCancelQuestion}},
        {"installed", [] {}, {}, true, false, {}, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset();
        // The server is shared by the rows, so the last row's rules go before setUp() adds new
        // ones; the NotFound on version.dat would otherwise keep the later rows from finding an
        // update.
        loopback.rules.clear();
        row.setUp();
        messages = FakeMessages();
        messages.answers = row.answers;
        auto dialog = open(loopback.base());
        QSignalSpy updaterStarted(dialog.get(), &FrmUpdate::updaterStarted);
        EXPECT_EQ(dialogOpen, 1);
        ASSERT_TRUE(waitUntil([&] { return settled(*dialog); }));
        if (row.update) {
            ASSERT_EQ(dialog->progressBar()->Caption(), "Update verfügbar");
            dialog->cmdUpdate()->click();
            // Checked before the event loop runs again: the click itself disables the button, so a
            // second click cannot start the steps twice.
            EXPECT_FALSE(dialog->cmdUpdate()->isEnabled());
            if (row.cancelInTransfer) {
                // The stalled Update.zip keeps the transfer open, which gives the cancel a fixed
                // point to happen at.
                ASSERT_TRUE(waitUntil([&] { return downloading(); }));
                EXPECT_TRUE(dialog->transferring());
                dialog->close();
                // Lets a close that was put off to the event loop take effect, so that the visible
                // window proves the request was dropped.
                QApplication::processEvents();
                EXPECT_TRUE(dialog->isVisible()) << "a close request is ignored while installing";
                EXPECT_TRUE(messages.asked.isEmpty());
                dialog->cmdExit()->click();
                // No waiting here: the Yes from the row's answers ends the dialog within the
                // click.
                EXPECT_TRUE(closed(*dialog)) << "closed at once";
            }
            EXPECT_TRUE(waitUntil([&] { return closed(*dialog); }));
        }
        EXPECT_EQ(messages.asked, row.asked);
        EXPECT_EQ(messages.informed, row.informed);
        EXPECT_EQ(installed(), row.installs);
        EXPECT_EQ(updaterStarted.count(), row.installs ? 1 : 0);
        EXPECT_TRUE(workFolders().isEmpty());
        if (row.caption.isEmpty()) {
            EXPECT_TRUE(closed(*dialog));
            continue;
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialogOpen, 1);
        EXPECT_EQ(dialog->progressBar()->Caption(), row.caption);
        EXPECT_EQ(dialog->userVersion()->text(), kRunning.text());
        if (row.caption == "Ihre Version ist aktuell") {
            EXPECT_EQ(dialog->text1()->toPlainText(), "Ihre Version von Kalotrix ist aktuell");
            EXPECT_FALSE(dialog->cmdUpdate()->isEnabled());
            EXPECT_FALSE(dialog->cmdInfo()->isEnabled());
            // "Abbrechen" closes it.
            dialog->cmdExit()->click();
        } else {
            EXPECT_EQ(dialog->updateVersion()->text(), kNewer.text());
            // The blank lines at the end of history.dat are dropped: "neu\n\nalt\n\n" shows as
            // "neu\n\nalt".
            EXPECT_EQ(dialog->text1()->toPlainText(), "neu\n\nalt");
            EXPECT_TRUE(dialog->cmdUpdate()->isEnabled());
            dialog->cmdInfo()->click();
            EXPECT_EQ(messages.informed, QStringList{"Neue Funktionen"});
            // Esc is "Abbrechen".
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        }
        EXPECT_TRUE(closed(*dialog));
        EXPECT_TRUE(messages.asked.isEmpty());
    }
}

// Closing the window while the worker prepares the archive: it goes at once,
// and the worker removes the work folder when it is done.
TEST_F(FrmUpdateTest, ClosedWhilePreparing)
{
    reset();
    TestUpdateServer server(dir.file("srv"));
    HeldUpdateBackend held;
    // Set before the dialog opens, so the worker stops at the hold whenever it gets there.
    held.hold = true;
    auto dialog = open(server.base(), held);
    ASSERT_TRUE(waitUntil([&] { return settled(*dialog); }));
    dialog->cmdUpdate()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog->update().preparing(); }));
    ASSERT_TRUE(held.held(15000));
    EXPECT_EQ(dialog->progressBar()->Caption(), "Extrahiere Update...");
    dialog->cmdExit()->click();
    EXPECT_TRUE(closed(*dialog));
    EXPECT_TRUE(messages.asked.isEmpty()) << "no transfer to ask about";
    // Destroys the dialog while the worker is still held, so the clean-up that follows cannot
    // depend on it.
    dialog.reset();
    EXPECT_EQ(workFolders().size(), 1) << "the worker still uses it";
    held.release();
    EXPECT_TRUE(waitUntil([&] { return workFolders().isEmpty(); }));
    EXPECT_TRUE(untouched());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(FrmUpdateTest, LayoutTextsAndNoServer)
{
    reset();
    auto dialog = open("");
    EXPECT_EQ(dialog->windowTitle(), "Kalotrix Internet-Update");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog->size(), QSize(414, 272));
    // Read before the event loop has run, so these are the texts the dialog starts with.
    EXPECT_EQ(dialog->progressBar()->Caption(), "Bereit");
    EXPECT_EQ(dialog->updateVersion()->text(), "?.?.?");
    EXPECT_EQ(dialog->updateVersion()->textFormat(), Qt::PlainText) << "the server's text is never rich text";
    EXPECT_EQ(dialog->text1()->toPlainText(), "Keine Versionsinformationen verfügbar.");
    EXPECT_TRUE(dialog->text1()->isReadOnly());
    EXPECT_EQ(dialog->cmdExit()->toolTip(), "Dialog schließen");
    EXPECT_EQ(dialog->cmdUpdate()->toolTip(), "Update laden und installieren");
    EXPECT_EQ(dialog->cmdInfo()->toolTip(), "Informationen anzeigen");
    EXPECT_TRUE(dialog->cmdUpdate()->isDefault());
    EXPECT_EQ(dialog->cmdUpdate()->geometry(), QRect(256, 236, 73, 26));
    EXPECT_EQ(dialog->progressBar()->geometry(), QRect(172, 200, 235, 27));
    // Without a server it says so, and asks nobody.
    ASSERT_TRUE(waitUntil([&] { return dialog->progressBar()->Caption() != "Bereit"; }));
    EXPECT_EQ(dialog->progressBar()->Caption(), "Kein Update-Server");
    EXPECT_TRUE(dialog->text1()->toPlainText().contains("UpdateServer"));
    EXPECT_FALSE(dialog->cmdUpdate()->isEnabled());
    // The window system's close is "Abbrechen".
    dialog->close();
    // Nothing is being transferred, so close() is obeyed here and needs no question, unlike in the
    // transfer row above.
    EXPECT_TRUE(waitUntil([&] { return closed(*dialog); }));
    EXPECT_TRUE(messages.asked.isEmpty());
}

// The menu opens the dialog again once "Abbrechen" closed it.
TEST_F(FrmUpdateTest, TheMenuOpensItAgainAfterAbbrechen)
{
    settings.Save("FirstStart", "0");
    Kalotrix::Options options{
        dir.path(), false, dir.file("kalotrix.lock"), "/usr/bin/kalotrix", dir.file("autostart"), &messages};
    options.updateBackend = &backend;
    options.isOnline = [] { return true; };
    Kalotrix app(clock, settings, options);
    ASSERT_TRUE(app.Load());
    QAction* menu = app.clockWindow()->action("MnuInternetUpdate");
    // The second round shows that closing reset the flag and that the menu builds a new dialog.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        menu->trigger();
        // QPointer becomes null when the dialog is deleted, so it can still be tested after the
        // click that closes it.
        QPointer<FrmUpdate> dialog = app.updateDialog();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(app.windows().UpdateDialogOpen, 1);
        dialog->cmdExit()->click();
        EXPECT_FALSE(dialog && dialog->isVisible());
        EXPECT_EQ(app.windows().UpdateDialogOpen, 0);
        EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the closed dialog is discarded";
    }
    app.Unload();
}
