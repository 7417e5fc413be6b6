#include "support/ProgramFolders.h"
#include "support/Requirement.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "timelog/LogMerge.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <sys/mount.h>
#include <sys/stat.h>
#include <tuple>

namespace {

const QDate kDay(2026, 12, 14);

// One computer: the real program with its own folders and clock, its log in the shared folder.
struct Computer : ProgramFolders
{
    Computer(const QString& name, const QString& shared, const QTime& start) : ProgramFolders("offscreen")
    {
        useFakeTime(QDateTime(kDay, start));
        setting("LogMode", "1");
        setting("FirstStart", "0");
        setting("LogFolder", shared);
        setting("ComputerName", name);
    }
    void start()
    {
        process.setProcessEnvironment(env);
        process.start(KALOTRIX_BIN, {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // Start-up has ended once ErrorCheck reads 0.
    bool waitUntilRunning() const
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (stored("ErrorCheck") == "0")
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Its clock moved to `t`; the program reads it within a few seconds and ends on SIGTERM.
    void endAt(const QTime& t)
    {
        setTime(QDateTime(kDay, t));
        QThread::msleep(3000);
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0);
    }
    QStringList homeFiles() const { return QDir(dir.file("data")).entryList(QDir::Files | QDir::Hidden); }

    QProcess process;
};

QTime timeOf(const QString& file, const char* key)
{
    return QTime::fromString(IniFile::readString(file, DayRecord::sectionName(kDay), key), "HH:mm:ss");
}

} // namespace

// Two computers write the same day into one shared folder: each writes only its
// own file, the later one counts down from the earlier one's start, and the
// merged day spans both.
TEST(SharedLogProcessTest, TwoProgramsWriteTheirOwnFilesAndMergeToOneDay)
{
    KALOTRIX_REQUIRE(QFile::exists(ProgramFolders::FakeTimeLibrary), "libfaketime");
    TempDir shared;
    Computer office("office", shared.path(), QTime(8, 0, 0));
    Computer laptop("laptop", shared.path(), QTime(11, 0, 0));
    const QString officeLog = shared.file("kalotrix-office.2026");
    const QString laptopLog = shared.file("kalotrix-laptop.2026");

    office.start();
    ASSERT_TRUE(office.waitUntilRunning());
    laptop.start();
    ASSERT_TRUE(laptop.waitUntilRunning());
    // The laptop's countdown starts at the office's Beginn.
    EXPECT_EQ(laptop.stored("ABeginn").left(5), "08:00");
    EXPECT_EQ(timeOf(laptopLog, "Beginn").toString("HH:mm"), "11:00");

    office.endAt(QTime(12, 0, 0));
    // From here on the office's file is never replaced: same inode, same bytes.
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(officeLog).constData(), &before), 0);
    const QByteArray officeBytes = TempDir::read(officeLog);
    laptop.endAt(QTime(17, 30, 0));
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(officeLog).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(TempDir::read(officeLog), officeBytes);

    // The shared folder holds the two logs and nothing else; locks and backups stay at home,
    // each named after the one file its program wrote.
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"kalotrix-laptop.2026", "kalotrix-office.2026"}));
    for (const auto& [computer, own, other] :
         {std::tuple{&office, "kalotrix-office.2026", "kalotrix-laptop.2026"},
          std::tuple{&laptop, "kalotrix-laptop.2026", "kalotrix-office.2026"}}) {
        const QStringList files = computer->homeFiles();
        EXPECT_TRUE(files.contains(QString(own) + ".lock")) << files.join(' ').toStdString();
        for (const QString& f : files)
            EXPECT_FALSE(f.startsWith(other)) << f.toStdString();
    }
    // Each file holds its own program's times only.
    EXPECT_EQ(timeOf(officeLog, "Beginn").toString("HH:mm"), "08:00");
    const QTime officeEnd = timeOf(officeLog, "Ende");
    EXPECT_GE(officeEnd, QTime(11, 59, 50));
    EXPECT_LE(officeEnd, QTime(12, 0, 30));
    const QTime laptopEnd = timeOf(laptopLog, "Ende");
    EXPECT_GE(laptopEnd, QTime(17, 29, 50));
    EXPECT_LE(laptopEnd, QTime(17, 30, 30));
    EXPECT_EQ(IniFile::readString(laptopLog, DayRecord::sectionName(kDay), "Arbeitszeit"),
              DayRecord::workText(laptopEnd.hour() * 60 + laptopEnd.minute() - 11 * 60));

    const LogMerge::Result merged =
        LogMerge::merge({{"office", TempDir::read(officeLog)}, {"laptop", TempDir::read(laptopLog)}});
    const IniDocument day(merged.bytes);
    const QString section = DayRecord::sectionName(kDay);
    EXPECT_EQ(day.value(section, "Beginn").left(5), "08:00");
    EXPECT_EQ(day.value(section, "Ende"), laptopEnd.toString("HH:mm:ss"));
    // 08:00 to the office's end, then 11:00 to the laptop's: one span.
    EXPECT_EQ(day.value(section, "Arbeitszeit"),
              DayRecord::workText(laptopEnd.hour() * 60 + laptopEnd.minute() - 8 * 60));
    EXPECT_TRUE(merged.faultyDays.isEmpty());
}

namespace {

QTime mergedTime(const QString& data, const QString& shared, const char* key)
{
    QList<LogMerge::Source> all;
    for (const QString& f : {data + "/kalotrix.2026", shared + "/kalotrix-office.2026"}) {
        if (QFile::exists(f))
            all.append({"office", TempDir::read(f)});
    }
    const IniDocument day(LogMerge::merge(all).bytes);
    return QTime::fromString(day.value(DayRecord::sectionName(kDay), key), "HH:mm:ss");
}

bool near(const QTime& t, const QTime& want)
{
    return t.isValid() && t >= want.addSecs(-30) && t <= want.addSecs(60);
}

} // namespace

// The folder is removed at 10:00 while the program runs, and back at 12:00 for
// the next run: the rest of the day is kept at home, the folder is not made
// anew, and the run that finds it again carries the day into it.
TEST(SharedLogProcessTest, RemovedFolderKeepsTheDayAtHome)
{
    KALOTRIX_REQUIRE(QFile::exists(ProgramFolders::FakeTimeLibrary), "libfaketime");
    TempDir base;
    const QString shared = base.file("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    Computer office("office", shared, QTime(8, 0, 0));
    const QString data = office.dir.file("data");
    const QString own = shared + "/kalotrix-office.2026";

    office.start();
    ASSERT_TRUE(office.waitUntilRunning());
    EXPECT_TRUE(near(timeOf(own, "Beginn"), QTime(8, 0, 0)));
    ASSERT_TRUE(QDir().rename(shared, base.file("away")));
    office.endAt(QTime(11, 0, 0));
    EXPECT_FALSE(QFileInfo::exists(shared));
    EXPECT_TRUE(near(timeOf(office.logFile(2026), "Beginn"), QTime(8, 0, 0)));
    EXPECT_TRUE(near(timeOf(office.logFile(2026), "Ende"), QTime(11, 0, 0)));

    ASSERT_TRUE(QDir().rename(base.file("away"), shared));
    office.setTime(QDateTime(kDay, QTime(12, 0, 0)));
    office.start();
    ASSERT_TRUE(office.waitUntilRunning());
    office.endAt(QTime(14, 0, 0));
    EXPECT_TRUE(near(timeOf(own, "Beginn"), QTime(8, 0, 0)));
    EXPECT_TRUE(near(timeOf(own, "Ende"), QTime(14, 0, 0)));
    EXPECT_EQ(office.stored("LogFolderKeptDays"), "");
    // Every minute from 08:00 to 14:00 is in the record.
    EXPECT_TRUE(near(mergedTime(data, shared, "Beginn"), QTime(8, 0, 0)));
    EXPECT_TRUE(near(mergedTime(data, shared, "Ende"), QTime(14, 0, 0)));
}

namespace {

// A tmpfs mounted on a folder, unmounted at the end at the latest.
struct Mount
{
    explicit Mount(const QString& at) : path(QFile::encodeName(at))
    {
        mounted = ::mount("none", path.constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~Mount() { unmount(); }
    void unmount()
    {
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
        mounted = false;
    }
    QByteArray path;
    bool mounted = false;
};

} // namespace

// A share unmounted mid-day leaves its empty mount point behind: the day goes
// on at home, not into the mount point, and comes back once it is mounted again.
TEST(SharedLogProcessTest, UnmountedShareKeepsTheDayAtHome)
{
    KALOTRIX_REQUIRE(QFile::exists(ProgramFolders::FakeTimeLibrary), "libfaketime");
    TempDir base;
    const QString shared = base.file("share");
    ASSERT_TRUE(QDir().mkpath(shared));
    Mount share(shared);
    if (!share.mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Computer office("office", shared, QTime(8, 0, 0));
    const QString own = shared + "/kalotrix-office.2026";

    office.start();
    ASSERT_TRUE(office.waitUntilRunning());
    EXPECT_TRUE(near(timeOf(own, "Beginn"), QTime(8, 0, 0)));
    const QByteArray morning = TempDir::read(own);
    share.unmount();
    office.endAt(QTime(11, 0, 0));
    // Nothing went into the bare mount point.
    EXPECT_TRUE(QDir(shared).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(near(timeOf(office.logFile(2026), "Ende"), QTime(11, 0, 0)));

    Mount again(shared);
    ASSERT_TRUE(again.mounted);
    ASSERT_TRUE(TempDir::write(own, morning)); // the share as it was
    office.setTime(QDateTime(kDay, QTime(12, 0, 0)));
    office.start();
    ASSERT_TRUE(office.waitUntilRunning());
    office.endAt(QTime(13, 0, 0));
    EXPECT_TRUE(near(timeOf(own, "Beginn"), QTime(8, 0, 0)));
    EXPECT_TRUE(near(timeOf(own, "Ende"), QTime(13, 0, 0)));
}
