/*
 * Tests the background update check from the bottom up: reading a version text, transferring files
 * plainly and over TLS, working out archive deadlines, and finally the quarter-hour rhythm. The
 * transfer tests give a loopback server one rule per case and wait for the fetcher's finished
 * signal. The rhythm tests move a fake clock and call the timer's tick by hand, so hours pass in
 * moments, while the requests behind them really go to the server. Recorded pop-ups and the
 * server's request list show what a check did.
 */
#include "update/InternetUpdateCheck.h"

#include "core/MemorySettingsStore.h"
#include "core/PopUpService.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "TestUpdateServer.h"
#include "TlsServerTest.h"
#include "update/ServerVersion.h"
#include "update/UpdateFetcher.h"
#include "updatemodule/LinkedUpdateBackend.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>

using Mode = TestUpdateServer::Mode;
using std::chrono::milliseconds;

namespace {

// Keeps a notice as one line, header and text joined by a bar, for the tests to compare. Duration
// and replace flag are checked inside the call, so a pop-up with other values fails whichever test
// caused it.
struct RecordedPopUps : PopUpService
{
    void ShowPopUp(const QString& header, const QString& text, int seconds, bool replace) override
    {
        shown << header + " | " + text;
        EXPECT_EQ(seconds, 60);
        EXPECT_FALSE(replace);
    }
    QStringList shown;
};

const ProgramVersion kRunning{1, 5, 3};

// Waits for a signal without blocking forever.
bool waitFor(QSignalSpy& spy, int count = 1, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    // The count is looked at before waiting, so a signal that came earlier returns at once; wait()
    // alone would notice only later ones.
    while (spy.count() < count && t.elapsed() < ms)
        spy.wait(50);
    return spy.count() >= count;
}

} // namespace

TEST(ServerVersionTest, IsNewerVersionTakesTheOneMinorDigit)
{
    using C = ServerVersion::Comparison;
    // Major decides before minor and minor before revision, so 0.9.9 is not newer than 1.5.3. One
    // digit of the minor part counts: 1.10.0 is read with minor 1, which is below 5. Blanks and
    // line ends around the text are ignored and 2.0 may lack its revision, but a dangling dot,
    // trailing words or a number too big to hold are errors.
    const struct
    {
        const char* text;
        C expected;
    } cases[] = {
        {"1.5.3", C::NotNewer},
        {"1.5.4", C::Newer},
        {"1.5.2", C::NotNewer},
        {"1.6.0", C::Newer},
        {"1.4.9", C::NotNewer},
        {"2.0", C::Newer},
        {"0.9.9", C::NotNewer},
        {"1.10.0", C::NotNewer},
        {" 1.5.4\r\n", C::Newer},
        {"1.5.4\n\n", C::Newer},
        {"7", C::Error},
        {"", C::Error},
        {"a.5.4", C::Error},
        {"1.x.4", C::Error},
        {"1.5.", C::Error},
        {"1.", C::Error},
        {"99999999999.0.0", C::Error},
        {"1.5.3 beta", C::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ServerVersion::IsNewerVersion(QString::fromLatin1(c.text), kRunning);
        EXPECT_EQ(r.comparison, c.expected);
        EXPECT_EQ(r.error.isEmpty(), c.expected != C::Error);
    }
    EXPECT_TRUE(ServerVersion::isMissing(""));
    EXPECT_TRUE(ServerVersion::isMissing("<!DOCTYPE html>"));
    // The marker counts only at the very start: unlike the version text above, nothing is trimmed
    // here.
    EXPECT_FALSE(ServerVersion::isMissing(" <!"));
    EXPECT_EQ(ServerVersion::fileUrl("https://u.example/base/", "version.dat"),
              "https://u.example/base/software/update/kalotrix/version.dat");
}

// The requests against a server that misbehaves, plainly and over TLS.
class FetcherTest : public TlsServerTest
{
protected:
    FetcherTest()
    {
        QDir().mkpath(dir.file("software/update/kalotrix"));
        TempDir::write(dir.file("software/update/kalotrix/version.dat"), "1.5.4");
        // At 300 KiB it is above the text cap and below the archive cap that fetch() sets. The
        // bytes vary with their position, so misplaced data fails the compare: index 1 gives 7919
        // >> 3 = 989, low byte 221. At the last index the product is 2,432,708,881, more than a
        // signed 32-bit integer holds, so the index needs a 64-bit type.
        archive = QByteArray(300 * 1024, 'z');
        for (qsizetype i = 0; i < archive.size(); ++i)
            archive[i] = char((i * 7919) >> 3);
        TempDir::write(dir.file("software/update/kalotrix/Update.zip"), archive);
    }

    UpdateFetcher::Result fetch(TestUpdateServer& server, const QString& name, bool toFile)
    {
        // Deadlines short enough for a dripping server to end within the test.
        UpdateFetcher fetcher(backend, {5, 64 * 1024, 1024 * 1024, milliseconds(1000), milliseconds(3000),
                                        milliseconds(3000), qint64(1) << 30});
        QSignalSpy spy(&fetcher, &UpdateFetcher::finished);
        const QUrl url(ServerVersion::fileUrl(server.base(), name));
        if (toFile)
            fetcher.download(url, dir.file("work/download"));
        else
            fetcher.getText(url);
        EXPECT_TRUE(waitFor(spy));
        // Without a signal the spy is empty and first() would be invalid, so a default result goes
        // back; the expectation above has already failed the case.
        return spy.isEmpty() ? UpdateFetcher::Result{} : spy.first().first().value<UpdateFetcher::Result>();
    }

    TempDir dir;
    QByteArray archive;
    LinkedUpdateBackend backend;
};

TEST_F(FetcherTest, TransfersAndTheirFaults)
{
    ASSERT_TRUE(tlsOk) << "openssl could not make the test certificates";
    QDir().mkpath(dir.file("work"));
    TestUpdateServer plain(dir.path());
    TestUpdateServer secure(dir.path(), tls);
    ASSERT_TRUE(plain.listening() && secure.listening());
    const QUrl toPlain(ServerVersion::fileUrl(plain.base(), "Update.zip"));
    // A file missing on the server is a success with nothing in it for a text, but a failure for
    // an archive. The caps are probed from both sides: 65536 bytes of text pass and 65537 fail,
    // 1048576 bytes of archive pass and 1048577 fail. Dripping differs from stalling in that bytes
    // keep arriving, so a limit on idle time alone need not end it.
    const struct
    {
        const char* what;
        bool https;
        const char* file;
        TestUpdateServer::Rule rule;
        bool toFile;
        bool ok;
        QByteArray text; // for text requests
    } cases[] = {
        {"text", false, "version.dat", {}, false, true, "1.5.4"},
        {"text over TLS", true, "version.dat", {}, false, true, "1.5.4"},
        {"missing text: no transfer error, nothing", false, "info.dat", {}, false, true, ""},
        {"text above 64 KiB",
         false,
         "info.dat",
         {Mode::Body, QByteArray(64 * 1024 + 1, 'x')},
         false,
         false,
         ""},
        {"text of exactly 64 KiB",
         false,
         "info.dat",
         {Mode::Body, QByteArray(64 * 1024, 'x')},
         false,
         true,
         QByteArray(64 * 1024, 'x')},
        {"archive", false, "Update.zip", {}, true, true, ""},
        {"archive over TLS", true, "Update.zip", {}, true, true, ""},
        {"archive without Content-Length", false, "Update.zip", {Mode::NoLength}, true, true, ""},
        {"gzip-encoded archive", true, "Update.zip", {Mode::Gzip}, true, true, ""},
        {"missing archive", false, "Update.zip", {Mode::NotFound}, true, false, ""},
        {"body cut short", false, "Update.zip", {Mode::Cut}, true, false, ""},
        {"stalled", false, "Update.zip", {Mode::Stall}, true, false, ""},
        {"text dripping past its deadline",
         false,
         "version.dat",
         {Mode::Drip, QByteArray(100, '1')},
         false,
         false,
         ""},
        {"archive dripping past its deadline", false, "Update.zip", {Mode::Drip}, true, false, ""},
        {"redirect loop", false, "Update.zip", {Mode::RedirectLoop}, true, false, ""},
        {"https to http", true, "Update.zip", {Mode::RedirectTo, {}, toPlain}, true, false, ""},
        {"archive above the cap",
         false,
         "Update.zip",
         {Mode::Body, QByteArray(1024 * 1024 + 1, 'a')},
         true,
         false,
         ""},
        {"archive of exactly the cap",
         false,
         "Update.zip",
         {Mode::Body, QByteArray(1024 * 1024, 'a')},
         true,
         true,
         ""},
        {"an archive body without a length that never ends",
         false,
         "Update.zip",
         {Mode::Endless},
         true,
         false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestUpdateServer& server = c.https ? secure : plain;
        // Assigning replaces the server's whole rule set, so a fault from an earlier case cannot
        // linger.
        server.rules = {{c.file, c.rule}};
        plain.requests.clear();
        // Otherwise the file of an earlier successful case would still be there and break the
        // check that a failure leaves nothing.
        QFile::remove(dir.file("work/download"));
        const auto r = fetch(server, c.file, c.toFile);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_FALSE(r.aborted);
        EXPECT_EQ(r.error.isEmpty(), c.ok);
        if (!c.toFile && c.ok)
            EXPECT_EQ(r.text, c.text);
        if (c.toFile)
            EXPECT_EQ(QFileInfo::exists(dir.file("work/download")), c.ok) << "no partial file";
        // Body rules send bytes of their own, so only the other cases can be compared with the
        // stored archive. The gzip case is among them and must arrive decoded.
        if (c.toFile && c.ok && c.rule.mode != Mode::Body)
            EXPECT_EQ(TempDir::read(dir.file("work/download")), archive);
        if (c.rule.mode == Mode::RedirectTo)
            EXPECT_TRUE(plain.requests.isEmpty()) << "the http address is never asked";
        if (c.rule.mode == Mode::Endless)
            EXPECT_EQ(r.error, "Das Update ist zu groß.");
        if (c.rule.mode == Mode::Drip)
            EXPECT_EQ(r.error, "Der Update-Server antwortet nicht (Zeitüberschreitung).") << "as a stall";
    }
}

TEST(UpdateLimitsTest, TheArchiveDeadlineFollowsItsLength)
{
    using std::chrono::minutes;
    using std::chrono::seconds;
    // The default limits are under test. The deadline is the length at 16 KiB/s, but at least 5
    // minutes: 16 KiB * 300 gives just 300 s, 16 KiB * 301 gives 301 s, and 100 MiB gives 102400 /
    // 16 = 6400 s. An unknown length, or one above the 256 MiB cap, gets the time for the cap,
    // 262144 / 16 = 16384 s.
    const UpdateFetcher::Limits limits;
    EXPECT_EQ(limits.textDeadline, seconds(60));
    const struct
    {
        qint64 length;
        milliseconds deadline;
    } cases[] = {
        {-1, seconds(256 * 1024 / 16)}, // unknown: the cap at 16 KiB/s
        {0, minutes(5)},
        {1024 * 1024, minutes(5)},
        {qint64(16) * 1024 * 300, minutes(5)},
        {qint64(16) * 1024 * 301, seconds(301)},
        {qint64(100) * 1024 * 1024, seconds(6400)},
        {qint64(1) << 40, seconds(256 * 1024 / 16)}, // beyond the cap it fails anyway
    };
    for (const auto& c : cases)
        EXPECT_EQ(limits.archiveDeadlineFor(c.length), c.deadline) << c.length;
}

TEST_F(FetcherTest, AbortStopsAtOnceAndLeavesNoFile)
{
    QDir().mkpath(dir.file("work"));
    TestUpdateServer server(dir.path());
    server.rules = {{"Update.zip", {Mode::Stall}}};
    // The 30 s limit is longer than the 15 s waitFor() allows, so the stalled transfer does not
    // end by itself before abort() is called.
    UpdateFetcher fetcher(backend, {5, 64 * 1024, 1024 * 1024, milliseconds(30000)});
    QSignalSpy progress(&fetcher, &UpdateFetcher::progress);
    QSignalSpy finished(&fetcher, &UpdateFetcher::finished);
    fetcher.download(QUrl(ServerVersion::fileUrl(server.base(), "Update.zip")), dir.file("work/download"));
    ASSERT_TRUE(waitFor(progress));
    EXPECT_TRUE(QFileInfo::exists(dir.file("work/download")));
    fetcher.abort();
    // No event is processed between abort() and this line, so the signal must be emitted before
    // abort() returns; by then the file is gone too.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.first().first().value<UpdateFetcher::Result>().aborted);
    EXPECT_FALSE(QFileInfo::exists(dir.file("work/download")));
    EXPECT_FALSE(fetcher.busy());
}

// The 15-minute rhythm of the background check, minute by minute.
class CheckTimerTest : public ::testing::Test
{
protected:
    CheckTimerTest()
    {
        QDir().mkpath(dir.file("software/update/kalotrix"));
        settings.Save("UpdateServer", server.base());
        settings.Save("ShowUpdateError", "1");
    }
    // Runs Timer5 for `minutes` minutes of the injected clock, letting each request settle.
    void minutes(int n)
    {
        for (int i = 0; i < n; ++i)
            tick(60);
    }
    // One call stands for one firing of the timer, however far the clock jumps, which is how a
    // suspend is played. The loop then gives a started request up to 10 s to finish, so that the
    // next tick does not meet it still running.
    void tick(qint64 seconds)
    {
        clock.advance(seconds);
        check.Timer5Tick();
        QElapsedTimer t;
        t.start();
        while (check.checking() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void serve(const QByteArray& version)
    {
        TempDir::write(dir.file("software/update/kalotrix/version.dat"), version);
    }

    TempDir dir;
    TestUpdateServer server{dir.path()};
    FakeClock clock;
    MemorySettingsStore settings;
    RecordedPopUps popUps;
    LinkedUpdateBackend backend;
    bool online = true;
    // Declared last, because it is built from the members above and has to be destroyed before
    // them. The lambda reads `online` at each call, so a test can cut the connection between two
    // ticks.
    InternetUpdateCheck check{{clock, settings, popUps, backend, [this] { return online; }, {}, kRunning}};
};

TEST_F(CheckTimerTest, OneRequestEveryQuarterHourUntilAnAnswerSettles)
{
    serve("<!DOCTYPE html>");
    check.start(true);
    EXPECT_TRUE(check.timer5().isActive());
    EXPECT_EQ(check.timer5().interval(), 60000);
    minutes(14);
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing before minute 15";
    minutes(1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(popUps.shown, QStringList{"Kalotrix Update | Es ist ein Fehler aufgetreten: "});
    EXPECT_FALSE(check.checked());

    serve("7");
    minutes(15);
    EXPECT_EQ(server.requests.size(), 2);
    ASSERT_EQ(popUps.shown.size(), 2);
    EXPECT_TRUE(
        popUps.shown[1].startsWith("Kalotrix Update | Es ist ein Fehler aufgetreten: Die Versionsangabe"));

    // Four quarters pass offline and are not made up for: once the connection is back, the next
    // request comes 15 minutes later.
    online = false;
    minutes(60);
    EXPECT_EQ(server.requests.size(), 2) << "offline attempts are skipped";
    EXPECT_EQ(popUps.shown.size(), 2) << "silently";

    online = true;
    serve("1.6.0\n");
    minutes(15);
    EXPECT_EQ(server.requests.size(), 3);
    EXPECT_EQ(popUps.shown.last(),
              "Kalotrix Update | Für Kalotrix ist ein Update auf Version 1.6.0 verfügbar. "
              "Klicken Sie hier, um weitere Informationen anzuzeigen und Kalotrix zu "
              "aktualisieren.");
    EXPECT_TRUE(check.checked());
    minutes(1);
    EXPECT_FALSE(check.timer5().isActive()) << "the tick after settling stops the timer";
    // The ticks are called by hand although the timer has stopped, so this also shows that a
    // settled check ignores them.
    minutes(45);
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(CheckTimerTest, ASuspendAsksAtTheFirstTickAndAClockSetBackStartsTheQuarterAgain)
{
    serve("<!DOCTYPE html>");
    check.start(true);
    minutes(5);
    // A single tick with a two-hour jump spans eight quarters but sends one request, and the count
    // starts again from there.
    tick(2 * 3600); // suspended
    EXPECT_EQ(server.requests.size(), 1) << "asked at once, once";
    minutes(1);
    EXPECT_EQ(server.requests.size(), 1);
    // The clock now stands almost three hours before the last request. The first of the 15 ticks
    // takes its own time as the new start, so the fifteenth is only 14 minutes later and sends
    // nothing; one more tick completes the quarter.
    clock.advance(-3 * 3600); // set back
    minutes(15);              // the first tick notices, and the quarter starts there
    EXPECT_EQ(server.requests.size(), 1) << "no storm, no hold-off beyond a quarter of an hour";
    minutes(1);
    EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(CheckTimerTest, AnswersThatSettleOrFail)
{
    // ShowUpdateError governs error notices only: 2.0 is announced with it at 0, while the HTML
    // answer stays silent. An equal or older version settles the check without a notice.
    const struct
    {
        const char* what;
        QByteArray version;
        int showError;
        bool settled;
        QString shown; // start of the notice; empty: none
    } cases[] = {
        {"own version", "1.5.3", 1, true, ""},
        {"1.10.0 reads minor 1", "1.10.0", 1, true, ""},
        {"2.0", "2.0", 0, true, "Kalotrix Update | Für Kalotrix ist ein Update auf Version 2.0 verfügbar."},
        {"HTML, errors hidden", "<!DOCTYPE html>", 0, false, ""},
        {"empty, errors shown", "", 1, false, "Kalotrix Update | Es ist ein Fehler aufgetreten: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.version);
        popUps.shown.clear();
        settings.Save("ShowUpdateError", QString::number(c.showError));
        // One check object serves all rows, so start() has to clear the settled state of the row
        // before; otherwise the HTML row could not end unsettled.
        check.start(true);
        minutes(15);
        EXPECT_EQ(check.checked(), c.settled);
        if (c.shown.isEmpty())
            EXPECT_TRUE(popUps.shown.isEmpty());
        else
            EXPECT_TRUE(popUps.shown.size() == 1 && popUps.shown[0].startsWith(c.shown));
    }
}

TEST_F(CheckTimerTest, NoTimerWithoutTheSwitchAndNoRequestWithoutServer)
{
    serve("1.6.0");
    check.start(false);
    EXPECT_FALSE(check.timer5().isActive());
    settings.Save("AutoInternetUpdate", "1"); // read at start only
    EXPECT_FALSE(check.timer5().isActive());

    settings.Save("UpdateServer", "");
    check.start(true);
    // Two quarters make two attempts, and both fail before a request is sent.
    minutes(30);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(check.checked());
    // A failed check like any other: shown with ShowUpdateError 1, at every attempt.
    const QString notice =
        "Kalotrix Update | Es ist ein Fehler aufgetreten: Es ist kein Update-Server eingestellt.";
    EXPECT_EQ(popUps.shown, QStringList({notice, notice}));

    popUps.shown.clear();
    settings.Save("ShowUpdateError", "0");
    check.start(true);
    minutes(15);
    EXPECT_TRUE(popUps.shown.isEmpty());
    EXPECT_FALSE(check.checked());
}

// A server that drips a byte at a time no longer holds the check for ever:
// the request ends at its deadline, and the next quarter of an hour asks again.
TEST_F(CheckTimerTest, ADrippingServerFailsByTheDeadlineAndIsAskedAgain)
{
    UpdateFetcher::Limits limits;
    limits.stall = milliseconds(1000);
    limits.textDeadline = milliseconds(1500);
    // The fixture's own check is never started in this test, so the requests and notices counted
    // below come from this object alone.
    InternetUpdateCheck dripped{{clock, settings, popUps, backend, [] { return true; }, limits, kRunning}};
    server.rules = {{"version.dat", {Mode::Drip, QByteArray(200, '1'), {}, 200}}};
    dripped.start(true);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // No events are processed between these ticks. The request starts with the last one, and
        // its reply is handled in the loop below, whose 10 s leave ample room for the 1.5 s
        // deadline.
        for (int i = 0; i < InternetUpdateCheck::MinutesPerCheck; ++i) {
            clock.advance(60);
            dripped.Timer5Tick();
        }
        QElapsedTimer t;
        t.start();
        while (dripped.checking() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(dripped.checking());
        EXPECT_EQ(server.requests.size(), round);
        EXPECT_EQ(popUps.shown.value(round - 1), "Kalotrix Update | Es ist ein Fehler aufgetreten: Der "
                                                 "Update-Server antwortet nicht (Zeitüberschreitung).");
        EXPECT_FALSE(dripped.checked());
    }
}
