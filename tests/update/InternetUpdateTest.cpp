/*
 * Runs the internet update against loopback servers, one plain and one over TLS, and checks what
 * it reports through its signals. Most cases are rows of a table: a row spoils the freshly set up
 * release or gives the servers a rule, then fetchInformation() runs, and install() follows where
 * the row asks for it. Reports collects the signals of both steps for the comparison. Separate
 * tests cover a blank server address, a preparation held on its worker thread, and the cutting of
 * the news text. install() is called only after the fetching has settled.
 */
#include "update/InternetUpdate.h"

#include "HeldUpdateBackend.h"
#include "InternetReleaseTest.h"
#include "platform/InstallLocation.h"
#include "update/UpdateTexts.h"

#include <QCoreApplication>
#include <QTimer>

using Mode = TestUpdateServer::Mode;

namespace {

// Expected when the transfer of Update.zip itself fails (cut, stalled, too slow, badly
// redirected); a bad name in winsysdir.dat gives the second text instead, and a bad signature
// neither of them.
const QString kFilesFailed = "Beim Aktualisieren der Dateien ist ein Fehler aufgetreten.";
const QString kSystemFiles = "Bei der Aktualisierung der Systemdateien ist ein Fehler aufgetreten.";

// What an InternetUpdate reports; its retry question is answered `retries`
// times with "Wiederholen", as the window asks it.
struct Reports
{
    // The handlers capture this object's address, so a Reports has to stay where it was built. It
    // must also be connected before fetchInformation() is called, because noServer can be emitted
    // inside that call.
    explicit Reports(InternetUpdate& update, int retries = 0) : retriesLeft(retries)
    {
        QObject::connect(&update, &InternetUpdate::captionChanged,
                         [this](const QString& c) { captions << c; });
        QObject::connect(&update, &InternetUpdate::busyChanged, [this](bool b) { busy = b; });
        QObject::connect(&update, &InternetUpdate::noServer, [this] { noServer = true; });
        QObject::connect(&update, &InternetUpdate::informationFetched,
                         [this](const InternetUpdate::Information& i) {
                             info = i;
                             fetched = true;
                         });
        QObject::connect(&update, &InternetUpdate::connectionFailed, [this, &update] {
            ++connectionFailures;
            // The count is compared before it is lowered. With retries = 1 the first failure sees
            // 1 and asks again, the second sees 0 and sets gaveUp, so connectionFailures ends at
            // 2. The zero timer lets the signal handler return before the next fetch begins, and
            // with the update as its receiver the call is dropped if the update is gone.
            if (retriesLeft-- > 0)
                QTimer::singleShot(0, &update, &InternetUpdate::fetchInformation);
            else
                gaveUp = true;
        });
        QObject::connect(&update, &InternetUpdate::failed, [this](const QString& m) { failures << m; });
        QObject::connect(&update, &InternetUpdate::updaterStarted, [this] { ++updaterStarted; });
    }
    // The fetch can finish in three ways, and a wait has to accept each of them, or a refused
    // connection would look like a hang. ended() is the counterpart for install().
    bool settled() const { return fetched || gaveUp || noServer; }
    bool ended() const { return !failures.isEmpty() || updaterStarted > 0; }

    int retriesLeft;
    QStringList captions;
    bool busy = false;
    bool noServer = false;
    bool fetched = false;
    InternetUpdate::Information info;
    int connectionFailures = 0;
    bool gaveUp = false;
    QStringList failures;
    int updaterStarted = 0;
};

} // namespace

// The update's steps without a window, against a loopback server that serves
// a signed release and misbehaves row by row.
class InternetUpdateTest : public InternetReleaseTest
{
protected:
    // The server address reaches the update through the settings, so it is saved before the update
    // is built. The backend is a parameter because one test passes a backend that can be held.
    std::unique_ptr<InternetUpdate> make(const QString& base, UpdateBackend& with)
    {
        settings.Save("UpdateServer", base);
        return std::make_unique<InternetUpdate>(InternetUpdate::Services{
            settings, with, dir.file("data"), dir.file("install"), starter(), kLimits, kRunning});
    }

    LinkedUpdateBackend backend;
};

TEST_F(InternetUpdateTest, ABrokenServerRowByRow)
{
    ASSERT_TRUE(tlsOk) << "openssl could not make the test certificates";
    // Both servers serve the same folder, so one reset() prepares the release for either of them.
    TestUpdateServer plain(dir.file("srv"));
    TestUpdateServer secure(dir.file("srv"), tls);
    ASSERT_TRUE(plain.listening() && secure.listening());
    const QString upToDate = "Ihre Version ist aktuell";
    const QString available = "Update verfügbar";
    const QString archive = "/software/update/kalotrix/Update.zip";

    // The rows are filled by position, so the order of these members is part of the table. For "no
    // Content-Length", {0, true, false, {}, 0, {}, true} reads: no retry, install, no stop, no
    // caption, no connection failure, no failure text, installed. The caption is compared only in
    // rows that do not install.
    struct Row
    {
        const char* what;
        std::function<void()> setUp;
        int retries = 0;
        bool update = false; // "Weiter >"
        bool cancelInTransfer = false;
        QString caption; // the last caption once the information is in
        int connectionFailures = 0;
        QStringList failures;
        bool installs = false;
        bool https = false;
    };
    // The returned function runs later, in the loop, so file and r are captured by copy; they are
    // gone once rule() returns. The rule is set on both servers, so a row works the same with
    // https or without.
    const auto rule = [&](const QString& file, TestUpdateServer::Rule r) {
        return [&, file, r] {
            plain.rules[file] = r;
            secure.rules[file] = r;
        };
    };
    // Changes the served file itself instead of the server's behaviour. It has to run after the
    // loop's reset(), which sets up the sound release first.
    const auto write = [&](const QString& file, const QByteArray& bytes) {
        return [this, file, bytes] { TempDir::write(server(file), bytes); };
    };
    const QByteArray sound = "a module";
    const Row rows[] = {
        {"version.dat missing, retried once", rule("version.dat", {Mode::NotFound}), 1, false, false,
         "Fehler!", 2},
        {"empty version.dat", write("version.dat", ""), 0, false, false, "Fehler!", 1},
        {"version 7", write("version.dat", "7"), 0, false, false, "Fehler!", 1},
        {"version.dat dripping past its deadline",
         rule("version.dat", {Mode::Drip, kNewer.text().toLatin1() + QByteArray(60, ' '), {}, 200}), 0, false,
         false, "Fehler!", 1},
        {"1.10.0", write("version.dat", "1.10.0"), 0, false, false, upToDate},
        {"the running version", write("version.dat", kRunning.text().toLatin1()), 0, false, false, upToDate},
        {"info.dat missing", rule("info.dat", {Mode::NotFound}), 0, false, false, available},
        {"history cut before the running version",
         write("history.dat", "<b>" + kNewer.text().toLatin1() + "</b> schneller\n\nin Version " +
                                  kRunning.text().toLatin1() + ": alt\n"),
         0, false, false, available},
        {"history without the running version", write("history.dat", "neu\n\nalt\n\n"), 0, false, false,
         available},
        {"no Content-Length", rule("Update.zip", {Mode::NoLength}), 0, true, false, {}, 0, {}, true},
        {"gzip-encoded", rule("Update.zip", {Mode::Gzip}), 0, true, false, {}, 0, {}, true},
        // A release is the whole set, however it was signed.
        {"archive without updater",
         [&] { reset(false); },
         0,
         true,
         false,
         {},
         0,
         {"Dem Update fehlt das Programm \"kalotrix-updater\"; es wird nicht installiert."}},
        {"a signed release without the SVG module",
         [&] { publish(UpdateTestSupport::without(releaseFiles, "kalotrix-svg.so")); },
         0,
         true,
         false,
         {},
         0,
         {"Dem Update fehlt das Modul \"kalotrix-svg.so\"; es wird nicht installiert."}},
        {"winsysdir.dat blank with a line end",
         write("winsysdir.dat", "\r\n"),
         0,
         true,
         false,
         {},
         0,
         {},
         true},
        {"winsysdir.dat naming a file of the archive, with a line end",
         [&] {
             // The module is put into the archive and then named in winsysdir.dat with a line feed
             // after it. The name has to match in spite of that line feed; the end of the loop
             // looks for the module in the library folder.
             reset(true, {{"kalotrix-sound.so", sound}});
             TempDir::write(server("winsysdir.dat"), "kalotrix-sound.so\n");
         },
         0,
         true,
         false,
         {},
         0,
         {},
         true},
        {"body cut short", rule("Update.zip", {Mode::Cut}), 0, true, false, {}, 0, {kFilesFailed}},
        {"stalled", rule("Update.zip", {Mode::Stall}), 0, true, false, {}, 0, {kFilesFailed}},
        {"dripping past its deadline",
         rule("Update.zip", {Mode::Drip}),
         0,
         true,
         false,
         {},
         0,
         {kFilesFailed}},
        {"redirect loop", rule("Update.zip", {Mode::RedirectLoop}), 0, true, false, {}, 0, {kFilesFailed}},
        {"https to http",
         rule("Update.zip", {Mode::RedirectTo, {}, QUrl(plain.base() + archive)}),
         0,
         true,
         false,
         {},
         0,
         {kFilesFailed},
         false,
         true},
        {"wrong signature",
         write("Update.zip.sig", UpdateSignature::sign("other", key.secretKey)),
         0,
         true,
         false,
         {},
         0,
         {UpdateTexts::notVerified()}},
        {"missing signature",
         rule("Update.zip.sig", {Mode::NotFound}),
         0,
         true,
         false,
         {},
         0,
         {UpdateTexts::notVerified()}},
        {"system file ../x", write("winsysdir.dat", "../x"), 0, true, false, {}, 0, {kSystemFiles}},
        {"stopped in the transfer", rule("Update.zip", {Mode::Stall}), 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The servers live through the whole table, so the rules of the row before would still
        // apply without the clearing. The requests of the plain server are cleared as well, since
        // two rows check exactly what it was asked.
        reset();
        plain.rules.clear();
        secure.rules.clear();
        plain.requests.clear();
        row.setUp();
        // Each row gets a new update, so no state of an earlier fetch or install can carry over;
        // the backend is shared.
        auto update = make(row.https ? secure.base() : plain.base(), backend);
        Reports reports(*update, row.retries);
        update->fetchInformation();
        ASSERT_TRUE(waitUntil([&] { return reports.settled(); }));
        if (row.update) {
            ASSERT_EQ(reports.captions.last(), available);
            ASSERT_TRUE(reports.info.newer);
            update->install();
            if (row.cancelInTransfer) {
                // The stalled body keeps the transfer open, so the stop is sure to come in the
                // middle of it and not before or after.
                ASSERT_TRUE(waitUntil([&] { return downloading(); }));
                EXPECT_TRUE(update->transferring());
                update->stop();
                EXPECT_FALSE(update->transferring()) << "stopped at once";
            }
            // A stopped row would wait in vain for failed or updaterStarted, so for it the
            // condition is true at once.
            EXPECT_TRUE(waitUntil([&] { return reports.ended() || row.cancelInTransfer; }));
        } else {
            EXPECT_EQ(reports.captions.last(), row.caption);
        }
        EXPECT_TRUE(!reports.busy || row.cancelInTransfer) << "a stop reports nothing";
        EXPECT_EQ(reports.connectionFailures, row.connectionFailures);
        EXPECT_EQ(reports.failures, row.failures);
        EXPECT_EQ(installed(), row.installs);
        EXPECT_EQ(reports.updaterStarted, row.installs ? 1 : 0);
        EXPECT_TRUE(workFolders().isEmpty()) << "no partial archive; an installed one is the updater's";
        // Without an install the program folder must be as it was and no updater may have been
        // started, whichever step went wrong.
        if (!row.installs) {
            EXPECT_TRUE(untouched());
            EXPECT_TRUE(started.isEmpty());
        }
        if (row.https)
            EXPECT_TRUE(plain.requests.isEmpty()) << "the http address is never asked";
        // As a QString the name is compared by its text; comparing the const char* directly would
        // compare addresses.
        const QString what = row.what;
        if (what == "version.dat missing, retried once") {
            const QStringList four = {"version.dat", "info.dat", "winsysdir.dat", "history.dat"};
            QStringList asked;
            for (const QString& r : plain.requests)
                asked << r.section('/', -1);
            // The missing version.dat does not keep the other three files from being asked for.
            // The first round and its retry each ask for the four names in this order, eight
            // requests in all.
            EXPECT_EQ(asked, four + four);
        } else if (row.caption == upToDate) {
            EXPECT_FALSE(reports.info.newer);
        } else if (what == "info.dat missing") {
            // info.dat is optional: without it the update is still offered, and the version comes
            // from version.dat.
            EXPECT_FALSE(reports.info.hasInfo);
            EXPECT_EQ(reports.info.version, kNewer.text());
        } else if (what == "history cut before the running version") {
            // The news ends before the line that names the running version, and the blank line
            // above that one is trimmed too.
            EXPECT_TRUE(reports.info.hasNews);
            EXPECT_EQ(reports.info.news, "<b>" + kNewer.text() + "</b> schneller");
            EXPECT_TRUE(reports.info.hasInfo);
            EXPECT_EQ(reports.info.infoText, "Neue Funktionen");
        } else if (what == "history without the running version") {
            // With no line naming the running version the whole history is shown; the blank lines
            // at its end go, the one inside stays.
            EXPECT_EQ(reports.info.news, "neu\n\nalt");
        } else if (row.installs) {
            EXPECT_EQ(TempDir::read(dir.file("install/kalotrix-updater")), newUpdater);
        }
        // Stands outside the chain above because this row also installs, and the branch for
        // installed rows has already taken it.
        if (what.startsWith("winsysdir.dat naming")) {
            EXPECT_EQ(TempDir::read(InstallLocation::libraryDir(dir.file("install")) + "/kalotrix-sound.so"),
                      sound);
            EXPECT_FALSE(QFileInfo::exists(dir.file("install/kalotrix-sound.so")));
        }
    }
}

TEST_F(InternetUpdateTest, NoServerAsksNobody)
{
    reset();
    // An address of two spaces counts as none. There is no wait after the fetch, so the signal has
    // to come from within fetchInformation().
    auto update = make("  ", backend);
    Reports reports(*update);
    update->fetchInformation();
    EXPECT_TRUE(reports.noServer);
    EXPECT_EQ(reports.captions, QStringList{"Kein Update-Server"});
    EXPECT_FALSE(update->transferring());
}

// The archive is read, verified, extracted and hashed on a worker thread; the
// clock's thread runs meanwhile, and a stop then removes the work folder once
// the worker is done.
TEST_F(InternetUpdateTest, ThePreparationRunsOnAWorkerThatAStopOutlives)
{
    reset();
    TestUpdateServer plain(dir.file("srv"));
    // Lives outside the loop because a worker may still use the backend after its update has been
    // destroyed.
    HeldUpdateBackend held;
    for (const bool stopInBetween : {false, true}) {
        SCOPED_TRACE(stopInBetween ? "stopped while preparing" : "to the end");
        reset();
        // The gate is closed before install(), so the worker cannot slip through before the checks
        // below.
        held.hold = true;
        auto update = make(plain.base(), held);
        Reports reports(*update);
        update->fetchInformation();
        ASSERT_TRUE(waitUntil([&] { return reports.settled(); }));
        update->install();
        ASSERT_TRUE(waitUntil([&] { return update->preparing(); }));
        ASSERT_TRUE(held.held(15000)) << "the extraction did not start";
        // The worker waits at the gate; this thread goes on.
        bool ticked = false;
        // A single-shot timer fires only when this thread's event loop runs, so the tick shows
        // that the held worker does not block it.
        QTimer::singleShot(10, [&] { ticked = true; });
        EXPECT_TRUE(waitUntil([&] { return ticked; }));
        EXPECT_EQ(reports.captions.last(), "Extrahiere Update...");
        EXPECT_TRUE(reports.busy);
        for (QThread* t : held.threads())
            EXPECT_NE(t, QCoreApplication::instance()->thread());
        // Read now, because in the stopped case the update is gone before the path is needed.
        const QString folder = update->workFolder();
        if (stopInBetween) {
            // The worker is still at the gate, and release() follows on this same thread. A
            // destructor that waited for the worker would therefore never return.
            update.reset(); // as when the window goes
            EXPECT_TRUE(QFileInfo::exists(folder)) << "the worker still uses it";
        }
        held.release();
        if (stopInBetween) {
            // The folder goes only after the worker has been let through, hence a wait and not a
            // single look.
            EXPECT_TRUE(waitUntil([&] { return workFolders().isEmpty(); }));
            EXPECT_TRUE(untouched());
            EXPECT_TRUE(started.isEmpty());
        } else {
            EXPECT_TRUE(waitUntil([&] { return reports.ended(); }));
            EXPECT_EQ(reports.updaterStarted, 1);
            EXPECT_TRUE(installed());
        }
    }
}

TEST_F(InternetUpdateTest, ReadNewsCutsAndTrims)
{
    // The running version is 1.5.3. "neu\r\nin Version 1.5.3\r\nalt" is cut at the second line and
    // trimmed to "neu", while the lower-case "in version 1.5.3" in the middle of a line is no mark
    // and stays in the text.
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
        EXPECT_EQ(InternetUpdate::ReadNews(QString::fromLatin1(c.history), {1, 5, 3}),
                  QString::fromLatin1(c.shown))
            << c.history;
}
