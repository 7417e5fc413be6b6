/*
 * Takes the update dialog from its first server check to a finished install, or to the message
 * that ends it, against loopback servers. reset() builds a release and an old installation in a
 * private folder, open() hands the dialog its services, and waitUntil() turns the event loop until
 * the dialog settles or closes. The fake message service, the dialogOpen flag and the list of
 * updater starts record what happened, and the tests compare them and the files on disk with the
 * expected result. reset() comes first in a run, because it replaces both the message service and
 * the server folder.
 */
#include "dialogs/FrmUpdate.h"

#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakeMessages.h"
#include "support/TempDir.h"
#include "TestUpdateServer.h"
#include "update/FileHash.h"
#include "update/Updater.h"
#include "update/UpdateTexts.h"
#include "updatemodule/LinkedUpdateBackend.h"
#include "updatemodule/UpdateSignature.h"
#include "UpdateTestSupport.h"
#include "widgets/ProBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using Mode = TestUpdateServer::Mode;
using Answer = MessageService::Answer;

namespace {

const QString kNoConnection = "Es konnte keine Verbindung zum Update-Server hergestellt werden.";
const QString kFilesFailed = "Beim Aktualisieren der Dateien ist ein Fehler aufgetreten.";
const QString kSystemFiles = "Bei der Aktualisierung der Systemdateien ist ein Fehler aufgetreten.";
const QString kCancelQuestion =
    "Kalotrix überträgt Daten aus dem Internet. Möchten Sie den Download abbrechen?";
const ProgramVersion kRunning = ProgramVersion::current();

QString text(const ProgramVersion& v)
{
    return v.text();
}

// Sockets and timers of this thread advance only while its event loop turns, so the wait processes
// events instead of sleeping. The condition is asked once more after the loop: one that became
// true in the last slice still counts, and a timeout just returns false.
template <typename F> bool waitUntil(F done, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// One revision above the running version, so 1.5.3 would be offered 1.5.4. It must stay below
// kRunning, because objects of one source file are initialised in the order of their definition.
const ProgramVersion kNewer{kRunning.major, kRunning.minor, kRunning.revision + 1};

} // namespace

// The dialog against a loopback server that serves a signed release, and
// misbehaves row by row. "Installs" runs the real updater's work in this
// process on a private install folder.
class FrmUpdateTest : public ::testing::Test
{
protected:
    // Certificates and signing key are made once for the suite, since GoogleTest builds a new
    // fixture object for each test. A failure is only kept in tlsOk; the test that needs TLS
    // asserts it, so the others still run without certificates.
    static void SetUpTestSuite()
    {
        certificates = new TempDir;
        tls = new TestUpdateServer::Tls;
        tlsOk = TestUpdateServer::makeCertificates(certificates->path(), tls);
        key = UpdateSignature::generateKeyPair();
    }
    static void TearDownTestSuite()
    {
        delete tls;
        delete certificates;
    }

    // The suite's key pair exists by now. The public key saved here has to match the secret key
    // that reset() signs with, and the password the one it gives to releaseZip().
    FrmUpdateTest()
    {
        settings.Save("UpdatePublicKey", QString::fromLatin1(key.publicKey));
        settings.Save("ArchivePassword", "pw");
    }

    QString server(const QString& name) const { return dir.file("srv/software/update/kalotrix/" + name); }

    // A fresh release on the server and the old version installed.
    void reset(bool withUpdater = true)
    {
        QDir(dir.file("srv")).removeRecursively();
        QDir(dir.file("install")).removeRecursively();
        QDir(dir.file("data")).removeRecursively();
        QDir().mkpath(dir.file("srv/software/update/kalotrix"));
        QDir().mkpath(dir.file("install"));
        QDir().mkpath(dir.file("data"));
        newProgram =
            UpdateTestSupport::programWithVersion("Kalotrix", kNewer.major, kNewer.minor, kNewer.revision);
        newUpdater = UpdateTestSupport::programWithVersion("KalotrixUpdater", kNewer.major, kNewer.minor,
                                                           kNewer.revision, "#!/bin/sh\nexit 1\n");
        oldProgram = UpdateTestSupport::programWithVersion("Kalotrix", kRunning.major, kRunning.minor,
                                                           kRunning.revision);
        TempDir::write(dir.file("install/kalotrix"), oldProgram);
        TempDir::write(dir.file("install/kalotrix-updater"), "old updater");
        QList<UpdateTestSupport::ReleaseFile> files{{"kalotrix", newProgram}};
        if (withUpdater)
            files.append({"kalotrix-updater", newUpdater});
        // The signature covers exactly these zip bytes, so a row that replaces only Update.zip.sig
        // breaks the match without touching the archive.
        const QByteArray zip = UpdateTestSupport::releaseZip(files, "pw");
        TempDir::write(server("Update.zip"), zip);
        TempDir::write(server("Update.zip.sig"), UpdateSignature::sign(zip, key.secretKey));
        // Served with a trailing CR LF that must not reach the screen: the row without info.dat
        // expects the label to show the bare version.
        TempDir::write(server("version.dat"), text(kNewer).toLatin1() + "\r\n");
        TempDir::write(server("info.dat"), "Neue Funktionen");
        TempDir::write(server("winsysdir.dat"), "");
        TempDir::write(server("history.dat"), "");
        started.clear();
        messages = FakeMessages();
    }

    std::unique_ptr<FrmUpdate> open(const QString& base)
    {
        settings.Save("UpdateServer", base);
        auto dialog = std::make_unique<FrmUpdate>(FrmUpdate::Services{
            settings, messages, backend, dialogOpen, dir.file("data"), dir.file("install"),
            [this](const QString& program, const QString& folder) {
                started << program << folder;
                // The updater's work, here and now.
                Updater updater(clock, {QFileInfo(program).path(), folder, dir.file("data/updater.log"),
                                        dir.file("updater.lock"), std::chrono::milliseconds(1000),
                                        [](const QString&) { return true; }});
                // The update runs to its end inside this call, so when the dialog gets its answer
                // the files are already replaced or the run has failed.
                return updater.run() == 0;
            },
            [] { return true; },
            UpdateFetcher::Limits{5, 64 * 1024, 256 * 1024 * 1024, std::chrono::milliseconds(1000)}, kRunning,
            false, std::chrono::milliseconds(0)});
        dialog->show();
        return dialog;
    }
    // True once the first check has ended: closed, up to date, or an update on offer. The caption
    // for a missing server is not among these, so LayoutTextsAndNoServer waits for the caption to
    // change instead.
    bool settled(FrmUpdate& d) const
    {
        const QString c = d.progressBar()->Caption();
        return dialogOpen == 0 || c == "Ihre Version ist aktuell" || c == "Update verfügbar";
    }
    QStringList workFolders() const
    {
        return QDir(dir.file("data")).entryList({"$temp*"}, QDir::Dirs | QDir::Hidden);
    }
    bool installed() const { return TempDir::read(dir.file("install/kalotrix")) == newProgram; }

    static inline TempDir* certificates = nullptr;
    static inline TestUpdateServer::Tls* tls = nullptr;
    static inline bool tlsOk = false;
    static inline UpdateSignature::KeyPair key;
    TempDir dir;
    MemorySettingsStore settings;
    FakeMessages messages;
    FakeClock clock;
    LinkedUpdateBackend backend;
    // Shared with the dialog: it reads 1 while the dialog is open and 0 once that has closed or
    // been destroyed.
    std::uint8_t dialogOpen = 0;
    QStringList started;
    QByteArray newProgram, newUpdater, oldProgram;
};

TEST_F(FrmUpdateTest, ABrokenServerRowByRow)
{
    ASSERT_TRUE(tlsOk) << "openssl could not make the test certificates";
    // Both servers share one folder and live through the whole table. They have to exist before
    // the rows are built, because the redirect row takes the plain server's address while the
    // table is initialised.
    TestUpdateServer plain(dir.file("srv"));
    TestUpdateServer secure(dir.file("srv"), tls);
    ASSERT_TRUE(plain.listening() && secure.listening());
    const QString upToDate = "Ihre Version ist aktuell";
    const QString available = "Update verfügbar";
    const QString archive = "/software/update/kalotrix/Update.zip";

    // One run of the dialog. The defaults let a row stop after the last value it needs: "body cut
    // short" gives values up to `informed`, so it clicks the update button, expects the dialog to
    // close with no question and one notice, and, with `installs` left false, the old files in
    // place.
    struct Row
    {
        const char* what;
        std::function<void()> setUp;
        QList<Answer> answers;
        bool update = false; // "Weiter >"
        bool cancelInTransfer = false;
        QString caption; // the dialog stays open with it; empty: it closed
        QStringList asked;
        QStringList informed;
        bool installs = false;
        bool https = false;
    };
    // Returns the set-up step instead of doing it, since the loop clears the rules before each
    // row. File name and rule are captured by value because these parameters are gone by then; the
    // servers are captured by reference and outlive the rows. Setting both servers keeps the rule
    // independent of the row's `https` flag.
    const auto rule = [&](const QString& file, TestUpdateServer::Rule r) {
        return [&, file, r] {
            plain.rules[file] = r;
            secure.rules[file] = r;
        };
    };
    const auto write = [&](const QString& file, const QByteArray& bytes) {
        return [this, file, bytes] { TempDir::write(server(file), bytes); };
    };
    // Rows without `update` end at the version check, the others go on to the button. In the first
    // row Yes starts a second attempt and Cancel closes, so the same question appears twice.
    // Version 7 has no minor part and is treated like a failed connection, whereas 1.10.0 is read
    // with the one-digit minor 1 and counts as no update.
    const Row rows[] = {
        {"version.dat missing, retried once",
         rule("version.dat", {Mode::NotFound}),
         {Answer::Yes, Answer::Cancel},
         false,
         false,
         {},
         {kNoConnection, kNoConnection}},
        {"empty version.dat", write("version.dat", ""), {Answer::Cancel}, false, false, {}, {kNoConnection}},
        {"version 7", write("version.dat", "7"), {Answer::Cancel}, false, false, {}, {kNoConnection}},
        {"1.10.0", write("version.dat", "1.10.0"), {}, false, false, upToDate},
        {"the running version", write("version.dat", text(kRunning).toLatin1()), {}, false, false, upToDate},
        {"info.dat missing", rule("info.dat", {Mode::NotFound}), {}, false, false, available},
        {"history cut before the running version",
         write("history.dat", "<b>" + text(kNewer).toLatin1() + "</b> schneller\n\nin Version " +
                                  text(kRunning).toLatin1() + ": alt\n"),
         {},
         false,
         false,
         available},
        {"history without the running version",
         write("history.dat", "neu\n\nalt\n\n"),
         {},
         false,
         false,
         available},
        {"no Content-Length", rule("Update.zip", {Mode::NoLength}), {}, true, false, {}, {}, {}, true},
        {"gzip-encoded", rule("Update.zip", {Mode::Gzip}), {}, true, false, {}, {}, {}, true},
        {"archive without updater", [&] { reset(false); }, {}, true, false, {}, {}, {}, true},
        {"body cut short", rule("Update.zip", {Mode::Cut}), {}, true, false, {}, {}, {kFilesFailed}},
        {"stalled", rule("Update.zip", {Mode::Stall}), {}, true, false, {}, {}, {kFilesFailed}},
        {"redirect loop", rule("Update.zip", {Mode::RedirectLoop}), {}, true, false, {}, {}, {kFilesFailed}},
        {"https to http",
         rule("Update.zip", {Mode::RedirectTo, {}, QUrl(plain.base() + archive)}),
         {},
         true,
         false,
         {},
         {},
         {kFilesFailed},
         false,
         true},
        {"wrong signature",
         write("Update.zip.sig", UpdateSignature::sign("other", key.secretKey)),
         {},
         true,
         false,
         {},
         {},
         {UpdateTexts::notVerified()}},
        {"missing signature",
         rule("Update.zip.sig", {Mode::NotFound}),
         {},
         true,
         false,
         {},
         {},
         {UpdateTexts::notVerified()}},
        {"system file ../x", write("winsysdir.dat", "../x"), {}, true, false, {}, {}, {kSystemFiles}},
        {"Abbrechen, Ja in the transfer",
         rule("Update.zip", {Mode::Stall}),
         {Answer::Yes},
         true,
         true,
         {},
         {kCancelQuestion}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        reset();
        plain.rules.clear();
        secure.rules.clear();
        plain.requests.clear();
        // Has to follow reset() and the clearing, which would undo it, and to precede the answers:
        // the row without an updater calls reset(false) here, and that replaces the message
        // service together with any answers already queued.
        row.setUp();
        messages.answers = row.answers;
        auto dialog = open(row.https ? secure.base() : plain.base());
        EXPECT_EQ(dialogOpen, 1);
        ASSERT_TRUE(waitUntil([&] { return settled(*dialog); }));
        if (row.update) {
            ASSERT_EQ(dialog->progressBar()->Caption(), available);
            EXPECT_TRUE(dialog->cmdUpdate()->isEnabled());
            dialog->cmdUpdate()->click();
            if (row.cancelInTransfer) {
                // The cancel must fall into a running transfer. One work folder with a non-empty
                // Update.zip shows that bytes have arrived, and the stalled body keeps the
                // transfer from completing.
                ASSERT_TRUE(waitUntil([&] {
                    return workFolders().size() == 1 &&
                           QFileInfo(dir.file("data/" + workFolders()[0] + "/Update.zip")).size() > 0;
                }));
                EXPECT_TRUE(dialog->transferring());
                dialog->close();
                QApplication::processEvents();
                EXPECT_EQ(dialogOpen, 1) << "a close request is ignored while installing";
                EXPECT_TRUE(messages.asked.isEmpty());
                // Unlike the close request, the button asks first. The queued Yes answers within
                // click(), so the dialog is closed on the next line without any event being
                // processed.
                dialog->cmdExit()->click();
                EXPECT_EQ(dialogOpen, 0) << "closed at once";
            }
            EXPECT_TRUE(waitUntil([&] { return dialogOpen == 0; }));
        }
        EXPECT_EQ(messages.asked, row.asked);
        EXPECT_EQ(messages.informed, row.informed);
        EXPECT_EQ(installed(), row.installs);
        if (!row.installs) {
            EXPECT_EQ(TempDir::read(dir.file("install/kalotrix")), oldProgram);
            EXPECT_EQ(TempDir::read(dir.file("install/kalotrix-updater")), "old updater");
            EXPECT_TRUE(workFolders().isEmpty()) << "no partial archive, nothing extracted";
            EXPECT_TRUE(started.isEmpty());
        }
        if (row.caption.isEmpty()) {
            EXPECT_EQ(dialogOpen, 0);
        } else {
            EXPECT_EQ(dialogOpen, 1);
            EXPECT_EQ(dialog->progressBar()->Caption(), row.caption);
            EXPECT_FALSE(dialog->cmdUpdate()->isEnabled() && row.caption == upToDate);
        }
        if (row.https)
            EXPECT_TRUE(plain.requests.isEmpty()) << "the http address is never asked";
        const QString what = row.what;
        // The extra checks are picked by the row's name, so renaming a row without changing it
        // here silently drops them. The row without an updater must come before `row.installs`: it
        // installs too, but its release brings no new updater, so the compare with newUpdater
        // would fail.
        if (what == "version.dat missing, retried once") {
            const QStringList four = {"version.dat", "info.dat", "winsysdir.dat", "history.dat"};
            QStringList asked;
            for (const QString& r : plain.requests)
                asked << r.section('/', -1);
            // One attempt asks for four files in this order even though the first is missing, so a
            // single retry gives eight requests.
            EXPECT_EQ(asked, four + four);
        } else if (row.caption == upToDate) {
            EXPECT_EQ(dialog->text1()->toPlainText(), "Ihre Version von Kalotrix ist aktuell");
            EXPECT_FALSE(dialog->cmdUpdate()->isEnabled());
            EXPECT_FALSE(dialog->cmdInfo()->isEnabled());
        } else if (what == "info.dat missing") {
            EXPECT_FALSE(dialog->cmdInfo()->isEnabled());
            EXPECT_TRUE(dialog->cmdUpdate()->isEnabled());
            EXPECT_EQ(dialog->updateVersion()->text(), text(kNewer));
            EXPECT_EQ(dialog->userVersion()->text(), text(kRunning));
        } else if (what == "history cut before the running version") {
            // The news ends before the line about the running version, and the line breaks in
            // front of it go too. The tags stay as characters, because the field holds plain text.
            EXPECT_EQ(dialog->text1()->toPlainText(), "<b>" + text(kNewer) + "</b> schneller");
            EXPECT_TRUE(dialog->cmdInfo()->isEnabled());
            dialog->cmdInfo()->click();
            EXPECT_EQ(messages.informed, QStringList{"Neue Funktionen"});
        } else if (what == "history without the running version") {
            EXPECT_EQ(dialog->text1()->toPlainText(), "neu\n\nalt");
        } else if (what == "archive without updater") {
            EXPECT_EQ(started.value(0), dir.file("install/kalotrix-updater")) << "the old updater";
        } else if (row.installs) {
            EXPECT_EQ(TempDir::read(dir.file("install/kalotrix-updater")), newUpdater);
        }
        // Rows that expect a caption leave the dialog open; destroying it must clear the flag as
        // well.
        dialog.reset();
        EXPECT_EQ(dialogOpen, 0);
    }
}

TEST_F(FrmUpdateTest, LayoutTextsAndNoServer)
{
    reset();
    auto dialog = open("");
    EXPECT_EQ(dialog->windowTitle(), "Kalotrix Internet-Update");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog->size(), QSize(414, 272));
    // No events have been processed here since open(), so the bar still shows its first caption;
    // the check starts only when the loop turns below.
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
    // The window system's close is "Abbrechen"; Esc too.
    dialog->close();
    EXPECT_TRUE(waitUntil([&] { return dialogOpen == 0; }));
    EXPECT_TRUE(messages.asked.isEmpty());
}

TEST_F(FrmUpdateTest, ReadNewsCutsAndTrims)
{
    // The line naming the given version ends the news, and line breaks left at the end are
    // trimmed. The number matches as a prefix, so 1.5.30 also cuts for 1.5.3, and case matters, so
    // "in version" with a small v is kept as news.
    const struct
    {
        const char* history;
        const char* shown;
    } cases[] = {
        {"neu\r\nin Version 1.5.3\r\nalt", "neu"},
        {"neu\r\n\r\n\r\nin Version 1.5.3", "neu"},
        {"neu\r\n\r\n", "neu"},
        {"in Version 1.5.30\r\n", ""},
        {"neu in version 1.5.3", "neu in version 1.5.3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrmUpdate::ReadNews(QString::fromLatin1(c.history), {1, 5, 3}),
                  QString::fromLatin1(c.shown))
            << c.history;
}
