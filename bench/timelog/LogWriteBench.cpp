/*
 * Times one log write against a file that already holds a year of days. The file is built and
 * stored before the timed loop and the writer is activated once, so an iteration covers only the
 * clock step and WriteLogEntry. The writer works with the clock and state set up here: the loop
 * moves the clock, and a failed write shows up in the state's LogError afterwards.
 */
#include "core/Clock.h"
#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "timelog/DayRecord.h"
#include "timelog/LogWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class StepClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    QDateTime m_now{QDate(2026, 12, 31), QTime(8, 0, 0)};
};

// WriteLogEntry on a log that holds a full year of 366 sections.
void BM_WriteLogEntryFullYear(benchmark::State& bench)
{
    QTemporaryDir dir(QStringLiteral("bench-log-XXXXXX")); // in the working folder, on a real disk
    IniDocument year;
    QDate d(2026, 1, 1);
    for (int i = 0; i < 365; ++i, d = d.addDays(1)) {
        const QString s = DayRecord::sectionName(d);
        year.setValue(s, QStringLiteral("Beginn"), QStringLiteral("08:02:13"));
        year.setValue(s, QStringLiteral("Ende"), QStringLiteral("16:45:03"));
        year.setValue(s, QStringLiteral("Arbeitszeit"), QStringLiteral("08:43"));
        year.setValue(s, QStringLiteral("NoBreak"), QStringLiteral("0"));
        year.setValue(s, QStringLiteral("TimeCount"), QStringLiteral("521"));
    }
    IniFile::replaceContent(dir.filePath(QStringLiteral("kalotrix.2026")), year.toByteArray());

    MemorySettingsStore settings;
    settings.Save(QStringLiteral("LogMode"), QStringLiteral("1"));
    StepClock clock;
    WorkdayState state;
    state.LogMode = 1;
    LogWriter writer(settings, clock, state, dir.path(), nullptr);
    writer.ActivateLogfile(); // opens the 366th section
    for (auto _ : bench) {
        // Each write sees a new second. Starting at 08:00, fewer than 57,600 iterations stay
        // within 31 December.
        clock.m_now = clock.m_now.addSecs(1);
        writer.WriteLogEntry();
    }
    // Read once after the loop, so the check itself is not timed.
    if (state.LogError)
        bench.SkipWithError("the log write failed");
}
BENCHMARK(BM_WriteLogEntryFullYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
