#include "analysis/AnalysisTestSupport.h"
#include "analysis/DemoLog.h"
#include "cli/LogCommand.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTextStream>

// The output of kalotrix-log on the demonstration log, recorded from the
// program as it was before the opt-in rules (weekday plan, flextime, legal
// break) existed. With those rules off, every byte must stay the same.

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + '>');
}

struct GoldenCase
{
    const char* name;
    QStringList args; // "@LOG@" is the log, "@OUT@" the output file
    int status;
    const char* outputFile = nullptr; // the golden copy of what -o wrote
    const char* input = nullptr;      // a log among the golden files; none: the demonstration log
};

class LogGoldenTest : public ::testing::TestWithParam<GoldenCase>
{
};

} // namespace

TEST_P(LogGoldenTest, OutputIsUnchanged)
{
    const GoldenCase& c = GetParam();
    const QString golden = QStringLiteral(KALOTRIX_SOURCE_DIR "/tests/cli/golden/");
    TempDir dir;
    const QString log = dir.file(DemoLog::fileName());
    TempDir::write(log, c.input ? readFile(golden + QString::fromLatin1(c.input)) : DemoLog::content());
    const QString output = dir.file(QStringLiteral("output"));

    QStringList args;
    for (QString a : c.args)
        args.append(a.replace(QStringLiteral("@LOG@"), log).replace(QStringLiteral("@OUT@"), output));
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    QString out;
    QString err;
    {
        QTextStream o(&out);
        QTextStream e(&err);
        EXPECT_EQ(LogCommand(settings, clock).run(args, o, e), c.status);
    }
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(out.toUtf8(), readFile(golden + name + QStringLiteral(".out")));
    EXPECT_EQ(err.replace(log, QStringLiteral("@LOG@")).toUtf8(),
              readFile(golden + name + QStringLiteral(".err")));
    if (c.outputFile)
        EXPECT_EQ(readFile(output), readFile(golden + QString::fromLatin1(c.outputFile)));
}

INSTANTIATE_TEST_SUITE_P(
    DemoLog, LogGoldenTest,
    ::testing::Values(
        GoldenCase{"table", {"table", "@LOG@"}, 0},
        GoldenCase{"table-selected", {"table", "@LOG@", "--pause", "30", "--month", "9", "--with-break"}, 0},
        GoldenCase{"stats", {"stats", "@LOG@"}, 0},
        GoldenCase{"stats-pause", {"stats", "@LOG@", "--pause", "30"}, 0},
        GoldenCase{
            "stats-alternative", {"stats", "@LOG@", "--alternative", "--pause", "45", "--weekday", "Fr"}, 0},
        GoldenCase{"check", {"check", "@LOG@"}, 1},
        GoldenCase{"repair", {"repair", "@LOG@", "-o", "@OUT@"}, 0, "repair.log"},
        GoldenCase{"csv", {"csv", "@LOG@", "-o", "@OUT@"}, 0, "csv.csv"},
        GoldenCase{"csv-alternative",
                   {"csv", "@LOG@", "--alternative", "--separator", ";", "--complete-weeks", "-o", "@OUT@"},
                   0,
                   "csv-alternative.csv"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        return QString::fromLatin1(info.param.name).replace(u'-', u'_').toStdString();
    });

// A log whose days hold recorded breaks: the larger of Pause and Pausenzeit is
// deducted, the table shows the recorded break, the repair keeps the keys, the CSV export leaves them out.
INSTANTIATE_TEST_SUITE_P(
    RecordedBreaks, LogGoldenTest,
    ::testing::Values(
        GoldenCase{"absences-table", {"table", "@LOG@"}, 0, nullptr, "absences.log"},
        GoldenCase{"absences-stats", {"stats", "@LOG@", "--pause", "30"}, 0, nullptr, "absences.log"},
        GoldenCase{"absences-check", {"check", "@LOG@"}, 1, nullptr, "absences.log"},
        GoldenCase{
            "absences-repair", {"repair", "@LOG@", "-o", "@OUT@"}, 0, "absences-repair.log", "absences.log"},
        GoldenCase{"absences-csv", {"csv", "@LOG@", "-o", "@OUT@"}, 0, "absences-csv.csv", "absences.log"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        return QString::fromLatin1(info.param.name).replace(u'-', u'_').toStdString();
    });
