#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A writer killed at any point of a rewrite leaves a file that parses and holds
// either the old or the new content, never a mix.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewContent)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.2026");
    // A year of sections, so that a rewrite takes a while.
    IniDocument year;
    for (int d = 0; d < 366; ++d)
        year.setValue(QStringLiteral("Tag %1").arg(d), "Beginn", "08:00:00");
    year.setValue("Stand", "A", "0");
    year.setValue("Stand", "B", "0");
    ASSERT_TRUE(IniFile::replaceContent(path, year.toByteArray()));

    QRandomGenerator rng(20261215);
    int lastSeen = 0;
    // Kills at random points until a thousand rewrites have gone through, within a
    // time budget so that a busy machine does not stall the suite.
    QElapsedTimer budget;
    budget.start();
    int round = 0;
    for (; round < 60 || (lastSeen < 1000 && budget.elapsed() < 8000); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = lastSeen + 1;; ++g) {
                const QString v = QString::number(g);
                IniFile::writeStrings(path, "Stand", {{"A", v}, {"B", v}});
            }
            _exit(0);
        }
        usleep(rng.bounded(200, 8000));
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
        lastSeen = a.toInt();
    }
    RecordProperty("kills", round);
    RecordProperty("rewrites", lastSeen);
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
