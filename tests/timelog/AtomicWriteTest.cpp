#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "support/TempDir.h"
#include "timelog/SyscallFaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A year of sections, so that a rewrite takes a while, and the two keys every
// rewrite changes together.
QByteArray yearWithStand()
{
    IniDocument year;
    for (int d = 0; d < 366; ++d)
        year.setValue(QStringLiteral("Tag %1").arg(d), "Beginn", "08:00:00");
    year.setValue("Stand", "A", "0");
    year.setValue("Stand", "B", "0");
    return year.toByteArray();
}

} // namespace

// A writer killed at any point of a rewrite leaves a file that parses and holds
// either the old or the new content, never a mix.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewContent)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.2026");
    ASSERT_TRUE(IniFile::replaceContent(path, yearWithStand()));

    QRandomGenerator rng(20261215);
    int lastSeen = 0;
    // Kills at random points until a thousand rewrites have gone through, within a
    // time budget so that a busy machine does not stall the suite; a machine so busy
    // (or a sanitizer build so slow) that fifty did not get through goes on longer.
    QElapsedTimer budget;
    budget.start();
    int round = 0;
    int window = 8000;
    const auto goOn = [&] {
        return round < 60 || (lastSeen < 1000 && budget.elapsed() < 15000)
            || (lastSeen < 50 && budget.elapsed() < 120000);
    };
    for (; goOn(); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = lastSeen + 1;; ++g) {
                const QString v = QString::number(g);
                IniFile::writeStrings(path, "Stand", {{"A", v}, {"B", v}});
            }
            _exit(0);
        }
        // A round without progress widens the window, so that a slow disk still sees rewrites.
        usleep(rng.bounded(200, window));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::optional<IniDocument> doc = IniFile::load(path);
        ASSERT_TRUE(doc.has_value());
        const QString a = doc->value("Stand", "A");
        ASSERT_EQ(a, doc->value("Stand", "B")) << "round " << round;
        ASSERT_GE(a.toInt(), lastSeen);
        ASSERT_EQ(doc->sectionNames().size(), 367);
        ASSERT_EQ(doc->value("Tag 365", "Beginn"), "08:00:00");
        window = a.toInt() > lastSeen ? 8000 : qMin(window * 2, 256000);
        lastSeen = a.toInt();
    }
    RecordProperty("kills", round);
    RecordProperty("rewrites", lastSeen);
    // Writers that keep being killed still make progress: no lock or file is left in the way.
    EXPECT_GE(lastSeen, 50);
    // A writer left alone completes its rewrite.
    const QString next = QString::number(lastSeen + 1);
    ASSERT_TRUE(IniFile::writeStrings(path, "Stand", {{"A", next}, {"B", next}}));
    EXPECT_EQ(IniFile::readString(path, "Stand", "A"), next);
    // A killed writer may leave its temporary file behind, never more than that.
    const QStringList allowed = {"kalotrix.2026", "kalotrix.2026.lock", "kalotrix.2026.tmp", "kalotrix.2026.bak"};
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
    // The backup holds the content before the last write.
    EXPECT_EQ(IniFile::readString(path + ".bak", "Stand", "A"), QString::number(lastSeen));
}

// The same at fixed points of a rewrite, so that each is met on every run.
TEST(AtomicWrite, CrashAtEachPointOfARewriteLeavesOldOrNew)
{
    using SyscallFaults::Fault;
    const struct
    {
        const char* name;
        Fault fault;
        const char* expected;
    } rows[] = {
        {"after open", Fault::ExitAfterOpen, "0"},
        {"after a partial write", Fault::ExitMidWrite, "0"},
        {"before rename", Fault::ExitBeforeRename, "0"},
        {"after rename", Fault::ExitAfterRename, "1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const QString path = dir.file("kalotrix.2026");
        ASSERT_TRUE(IniFile::replaceContent(path, yearWithStand()));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SyscallFaults::arm(row.fault);
            IniFile::writeStrings(path, "Stand", {{"A", "1"}, {"B", "1"}});
            _exit(3); // the crash point was never reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        const std::optional<IniDocument> doc = IniFile::load(path);
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->value("Stand", "A"), row.expected);
        EXPECT_EQ(doc->value("Stand", "B"), row.expected);
        EXPECT_EQ(doc->sectionNames().size(), 367);
        // The next writer completes and leaves no temporary file.
        ASSERT_TRUE(IniFile::writeStrings(path, "Stand", {{"A", "2"}, {"B", "2"}}));
        EXPECT_EQ(IniFile::readString(path, "Stand", "A"), "2");
        EXPECT_FALSE(QFile::exists(path + ".tmp"));
    }
}
