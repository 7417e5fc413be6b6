/*
 * Runs the log writer against a shared folder that misbehaves: planted links, odd or huge files, a
 * folder that vanishes and returns, a second program under the same computer name. A fake clock
 * moves the day along, and the tests read the writer's own file in the shared folder and the local
 * file to see which one holds the day. When the shared file can't be used, the day goes to the
 * local file, LogError is set and a notice is sent; the first call that reaches the folder again
 * carries the day back.
 */
#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "timelog/IniFile.h"
#include "timelog/LogWriter.h"
#include "timelog/SharedLogFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Every file below `dir` with the hash of its content: what must never change.
QMap<QString, QByteArray> hashes(const QString& dir)
{
    QMap<QString, QByteArray> all;
    // Hidden files are counted too, since a temporary file starts with a dot. Comparing two maps
    // reveals new and removed files as well as changed ones.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all.insert(path, QCryptographicHash::hash(TempDir::read(path), QCryptographicHash::Sha256));
    }
    return all;
}

// One computer named laptop with separate folders: data is its local home, shared the synced
// folder, and outside a place that planted links point to. Settings, clock and state are declared
// before the writer because it refers to them and must not outlive them.
class SharedFolderFault : public ::testing::Test
{
protected:
    SharedFolderFault()
    {
        settings.Save("LogMode", "1");
        settings.Save("LogFolder", shared.path());
        settings.Save("ComputerName", "laptop");
        // If a planted link were read, this 06:00 would show up as the start of the day; if it
        // were written through, the hash of the file would change.
        TempDir::write(outside.file("victim"),
                       "[Montag, 14.12.2026]\r\nBeginn=06:00:00\r\nEnde=07:00:00\r\n");
        QObject::connect(&writer, &LogWriter::logFolderNotice,
                         [this](const QString&, const QString& text) { notices.append(text); });
    }
    void start()
    {
        // LogMode is set before ActivateLogfile, which opens the day. The write that follows comes
        // at the same clock time, so Beginn and Ende start out equal.
        state.LogMode = 1;
        writer.ActivateLogfile();
        state.TimeCount = 0;
        state.NoBreak = 0;
        writer.WriteLogEntry();
    }
    QString value(const QString& path, const char* key) const
    {
        return IniFile::readString(path, "Montag, 14.12.2026", key, "<missing>");
    }
    QString own(const char* key) const { return value(shared.file("kalotrix-laptop.2026"), key); }
    QString local(const char* key) const { return value(data.file("kalotrix.2026"), key); }

    TempDir data;
    TempDir shared;
    TempDir outside;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0))};
    WorkdayState state;
    LogWriter writer{settings, clock, state, data.path()};
    QStringList notices;
};

} // namespace

// Whatever another device put into the folder, nothing outside it changes and
// the day is recorded: in our file there, or locally with one notice saying why.
TEST_F(SharedFolderFault, HostileFolderContents)
{
    const QString victim = outside.file("victim");
    struct Case
    {
        const char* name;
        std::function<void(const TempDir&)> plant;
        // True when the day must end up in data because our own file or its temporary file can't
        // be used; a bad file of another computer does not stop writing to the shared folder.
        bool keptLocally;
        const char* notice; // part of the one notice; empty: none
    };
    const Case cases[] = {
        {"link to our own file",
         [&](const TempDir& d) { QFile::link(victim, d.file("kalotrix-laptop.2026")); }, true,
         "kalotrix-laptop.2026 eine symbolische Verknüpfung"},
        {"dangling link to our own file",
         [&](const TempDir& d) { QFile::link(outside.file("new"), d.file("kalotrix-laptop.2026")); }, true,
         "symbolische Verknüpfung"},
        {"link as the temporary file",
         [&](const TempDir& d) { QFile::link(victim, d.file(".~kalotrix-laptop.2026.tmp")); }, true,
         "temporäre Datei"},
        {"link to another computer's file",
         [&](const TempDir& d) { QFile::link(victim, d.file("kalotrix-office.2026")); }, false,
         "symbolische Verknüpfungen, die Kalotrix weder liest noch beschreibt: kalotrix-office.2026"},
        {"folder named like our file", [](const TempDir& d) { QDir(d.path()).mkdir("kalotrix-laptop.2026"); },
         true, "ein Ordner"},
        {"empty file", [](const TempDir& d) { TempDir::write(d.file("kalotrix-laptop.2026"), ""); }, false,
         ""},
        {"binary bytes",
         [](const TempDir& d) {
             TempDir::write(d.file("kalotrix-office.2026"), QByteArray("\0\xff[\x1b]2J\n", 9));
         },
         false, ""},
        {"a 200 MB file",
         [](const TempDir& d) {
             QFile f(d.file("kalotrix-office.2026"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(200LL * 1000 * 1000)); // sparse: costs no disk
         },
         false, ""},
        {"a 200 MB file as our own",
         [](const TempDir& d) {
             QFile f(d.file("kalotrix-laptop.2026"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Too large to read, so the day is kept at home. The notice counts in millions: 200 *
             // 1000 * 1000 bytes are 200 MB. The same size in another computer's file draws no
             // notice.
             ASSERT_TRUE(f.resize(200LL * 1000 * 1000));
         },
         true, "ist zu groß (200 MB) und wurde nicht gelesen."},
        {"a name with $(…)",
         [](const TempDir& d) { TempDir::write(d.file("kalotrix-$(touch pwned).2026"), "x"); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything the writer can remember is made afresh for each row, so a kept day or a
        // notice already given does not carry over. The clock is shared and is set back to 08:00
        // below.
        TempDir dataDir, folder;
        MemorySettingsStore store;
        store.Save("LogMode", "1");
        store.Save("LogFolder", folder.path());
        store.Save("ComputerName", "laptop");
        WorkdayState st;
        LogWriter w{store, clock, st, dataDir.path()};
        QStringList said;
        QObject::connect(&w, &LogWriter::logFolderNotice,
                         [&said](const QString&, const QString& text) { said.append(text); });
        c.plant(folder);
        // Taken after planting and before the writer runs, so that a difference is the writer's
        // doing.
        const auto before = hashes(outside.path());
        clock.setTime(QTime(8, 0, 0));
        st.LogMode = 1;
        w.ActivateLogfile();
        clock.setTime(QTime(9, 30, 0));
        w.WriteLogEntry();
        EXPECT_EQ(hashes(outside.path()), before);
        EXPECT_FALSE(QFile::exists(outside.file("new")));
        // Another computer's link is not read: its 06:00 does not start our day.
        EXPECT_EQ(st.ABeginn, "08:00:00");
        const QString ownPath = folder.file("kalotrix-laptop.2026");
        const QString home = dataDir.file("kalotrix.2026");
        const QString where = c.keptLocally ? home : ownPath;
        EXPECT_EQ(value(where, "Beginn"), "08:00:00");
        EXPECT_EQ(value(where, "Ende"), "09:30:00");
        EXPECT_EQ(w.keptLocally(), c.keptLocally);
        EXPECT_EQ(st.LogError, c.keptLocally ? 1 : 0);
        if (*c.notice) {
            // This must be an ASSERT because first() below needs an entry. Two writer calls have
            // run by now, and they may give one notice between them.
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.first().contains(QString::fromUtf8(c.notice))) << said.first().toStdString();
            // The sentence about local recording belongs to the rows kept at home; a link in place
            // of another computer's file is reported without it.
            EXPECT_EQ(said.first().contains("Der Arbeitstag wird bis auf Weiteres lokal aufgezeichnet."),
                      c.keptLocally);
        } else {
            EXPECT_TRUE(said.isEmpty());
        }
    }
}

// The folder goes away mid-day (unmounted, removed) and comes back: the day
// goes on locally, the folder is never made anew, and its return carries the
// kept day into our file there.
TEST_F(SharedFolderFault, VanishedFolderKeepsTheDayAndCarriesItBack)
{
    start();
    clock.setTime(QTime(10, 0, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(own("Ende"), "10:00:00");
    // Renaming takes the path away but keeps the content, as an unmount would, so our file comes
    // back later with its 10:00 entry.
    const QString away = shared.path() + ".away";
    ASSERT_TRUE(QDir().rename(shared.path(), away));

    clock.setTime(QTime(11, 0, 0));
    writer.WriteLogEntry();
    clock.setTime(QTime(12, 0, 0));
    writer.WriteLogEntry();
    EXPECT_FALSE(QFileInfo::exists(shared.path()));
    EXPECT_EQ(local("Beginn"), "08:00:00");
    EXPECT_EQ(local("Ende"), "12:00:00");
    EXPECT_EQ(local("Arbeitszeit"), "04:00");
    EXPECT_EQ(state.LogError, 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(), QString("Der Logordner %1 ist nicht erreichbar. Der Arbeitstag wird bis auf "
                                       "Weiteres lokal aufgezeichnet.")
                                   .arg(shared.path()));

    ASSERT_TRUE(QDir().rename(away, shared.path()));
    clock.setTime(QTime(13, 0, 0));
    writer.WriteLogEntry();
    // The kept hours join the earlier ones: one span from 08:00 to 13:00 with 05:00 worked, the
    // time away included.
    EXPECT_EQ(own("Beginn"), "08:00:00");
    EXPECT_EQ(own("Ende"), "13:00:00");
    EXPECT_EQ(own("Arbeitszeit"), "05:00");
    EXPECT_EQ(state.LogError, 0);
    EXPECT_FALSE(writer.keptLocally());
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.at(1).contains("wieder erreichbar"));
    EXPECT_EQ(settings.Get("LogFolderKeptDays"), "");
}

// A folder that was away when the day began: the day opens locally and is
// carried over once the folder is there.
TEST_F(SharedFolderFault, DayOpenedWhileTheFolderIsAway)
{
    const QString away = shared.path() + ".away";
    ASSERT_TRUE(QDir().rename(shared.path(), away));
    start();
    EXPECT_EQ(local("Beginn"), "08:00:00");
    EXPECT_FALSE(QFileInfo::exists(shared.path()));
    EXPECT_EQ(settings.Get("LWrite"), "14.12.2026");
    ASSERT_TRUE(QDir().rename(away, shared.path()));
    clock.setTime(QTime(9, 15, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(own("Beginn"), "08:00:00");
    EXPECT_EQ(own("Ende"), "09:15:00");
}

// A folder that loses our file (a sync that deleted it) gets the day again.
TEST_F(SharedFolderFault, OwnFileDeletedMidDay)
{
    start();
    ASSERT_TRUE(QFile::remove(shared.file("kalotrix-laptop.2026")));
    clock.setTime(QTime(9, 0, 0));
    writer.WriteLogEntry();
    // 08:00 can't come from the deleted file, so the writer must take the start of the day from
    // elsewhere and not begin again at 09:00.
    EXPECT_EQ(own("Beginn"), "08:00:00");
    EXPECT_EQ(own("Ende"), "09:00:00");
}

// The local data folder is the user's own: a link there is followed as before.
TEST_F(SharedFolderFault, LocalLinkKeepsWorking)
{
    settings.Save("LogFolder", "");
    const QString target = outside.file("mylog");
    TempDir::write(target, "");
    ASSERT_TRUE(QFile::link(target, data.file("kalotrix.2026")));
    start();
    EXPECT_EQ(value(target, "Beginn"), "08:00:00");
    // Renaming a new file over this path would turn the link into a plain file and leave mylog
    // behind with the old content.
    EXPECT_TRUE(QFileInfo(data.file("kalotrix.2026")).isSymLink());
    EXPECT_TRUE(notices.isEmpty());
}

TEST(SharedLogFolderLinks, LinksAreNotSourcesButNamed)
{
    TempDir data, shared, outside;
    TempDir::write(outside.file("x"), "[Montag, 14.12.2026]\r\nBeginn=06:00\r\n");
    TempDir::write(shared.file("kalotrix-home.2026"), "");
    QFile::link(outside.file("x"), shared.file("kalotrix-office.2026"));
    QFile::link(outside.file("x"), shared.file(".~kalotrix-laptop.2026.tmp"));
    const SharedLogFolder folder(shared.path(), "laptop", data.path());
    const auto sources = folder.sources(2026);
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().computer, "home");
    EXPECT_EQ(folder.linksIn(2026), QStringList({".~kalotrix-laptop.2026.tmp", "kalotrix-office.2026"}));
    // A link under the temporary name is enough to block writing, even though our log does not
    // exist yet in this folder.
    EXPECT_EQ(folder.reach(2026), SharedLogFolder::Reach::TempIsLink);
}

// Two computers set to one name write one file: the first write that finds
// another's Ende in it says so, once.
TEST_F(SharedFolderFault, TwoProgramsUnderOneNameAreNoticed)
{
    start();
    clock.setTime(QTime(8, 30, 0));
    writer.WriteLogEntry();
    // Our own Ende from 08:00 was in the file at the second write and must not be mistaken for
    // another program's.
    EXPECT_TRUE(notices.isEmpty());

    MemorySettingsStore otherSettings;
    otherSettings.Save("LogMode", "1");
    otherSettings.Save("LogFolder", shared.path());
    otherSettings.Save("ComputerName", "laptop");
    FakeClock otherClock{QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0))};
    WorkdayState otherState;
    // The second writer gets a home of its own, so the two meet in the shared log file and under
    // the one computer name, not in local files.
    LogWriter other{otherSettings, otherClock, otherState, outside.path()};
    otherState.LogMode = 1;
    other.ActivateLogfile();

    clock.setTime(QTime(9, 30, 0));
    writer.WriteLogEntry();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains("denselben Rechnernamen \"laptop\""))
        << notices.first().toStdString();
    otherClock.setTime(QTime(9, 45, 0));
    other.WriteLogEntry();
    clock.setTime(QTime(10, 0, 0));
    writer.WriteLogEntry();
    EXPECT_EQ(notices.size(), 1);
}

// A day kept at home on New Year's Eve goes back into last year's file once the
// folder is there again in the new year.
TEST_F(SharedFolderFault, DayKeptOverNewYearGoesIntoItsYearsFile)
{
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(22, 0, 0)));
    start();
    const QString away = shared.path() + ".away";
    ASSERT_TRUE(QDir().rename(shared.path(), away));
    clock.setTime(QTime(23, 30, 0));
    writer.WriteLogEntry();
    // The full date is kept, and its year later decides which file the day goes back to.
    EXPECT_EQ(settings.Get("LogFolderKeptDays"), "31.12.2026");
    ASSERT_TRUE(QDir().rename(away, shared.path()));

    clock.set(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)));
    writer.ActivateLogfile();
    const QString lastYear = shared.file("kalotrix-laptop.2026");
    // ActivateLogfile on New Year's Day does two things: it puts the old day into the 2026 file
    // and opens the new one in the 2027 file. Ende stays at the last write, 23:30, and is not
    // stretched to midnight.
    EXPECT_EQ(IniFile::readString(lastYear, "Donnerstag, 31.12.2026", "Ende"), "23:30:00");
    EXPECT_EQ(IniFile::readString(shared.file("kalotrix-laptop.2027"), "Freitag, 01.01.2027", "Beginn"),
              "00:00:00");
    EXPECT_EQ(settings.Get("LogFolderKeptDays"), "");
    EXPECT_FALSE(writer.keptLocally());
}
