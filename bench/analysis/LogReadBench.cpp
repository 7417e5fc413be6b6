/*
 * Times the reading of a work-time log with Google Benchmark: one file with its statistics, three
 * computers' files merged, and an external line count for comparison. Each benchmark writes a
 * deterministic log to a temporary folder before the timed loop, then reads it once per iteration.
 * A fixed clock keeps the result independent of the day it runs on. The two load benchmarks
 * compare the number of valid days with the number written, so a reader that drops days ends in an
 * error and not in a good time.
 */
#include "analysis/DayTable.h"
#include "analysis/LogReader.h"
#include "analysis/Statistics.h"
#include "core/Clock.h"
#include "timelog/DayRecord.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class FixedClock : public Clock
{
public:
    // 100,000 days from 1 January 2000 end in 2273, so even the largest log lies wholly before
    // this clock's today.
    QDateTime now() const override { return QDateTime(QDate(2300, 1, 1), QTime(9, 0)); }
};

// `sections` days as the log writer writes them, one a calendar day from 1 January 2000.
// `shift` moves every start and end by that many minutes: another computer's day.
QByteArray syntheticLog(int sections, int shift = 0)
{
    QByteArray log;
    log.reserve(qsizetype(sections) * 120);
    QDate date(2000, 1, 1);
    for (int i = 0; i < sections; ++i, date = date.addDays(1)) {
        // Every value follows from i and shift alone, so each run reads the same bytes. For i = 1
        // and no shift: begin 421 (07:01), 337 minutes, end 758 (12:38). With a shift of 120 the
        // latest possible end is 420 + 89 + 120 + 659 = 1288, or 21:28, so no day crosses
        // midnight; a much larger shift would break that.
        const int begin = 7 * 60 + i % 90 + shift;
        const int minutes = 300 + (i * 37) % 360;
        const int end = begin + minutes;
        log += '[' + DayRecord::sectionName(date).toLatin1() + "]\r\n";
        log += QStringLiteral(
                   "Beginn=%1:%2:13\r\nEnde=%3:%4:03\r\nArbeitszeit=%5\r\nNoBreak=%6\r\nTimeCount=%7\r\n")
                   .arg(begin / 60, 2, 10, QLatin1Char('0'))
                   .arg(begin % 60, 2, 10, QLatin1Char('0'))
                   .arg(end / 60, 2, 10, QLatin1Char('0'))
                   .arg(end % 60, 2, 10, QLatin1Char('0'))
                   .arg(DayRecord::workText(minutes))
                   .arg(i % 7 == 0 ? 1 : 0)
                   .arg(minutes - i % 20)
                   .toLatin1();
    }
    return log;
}

bool writeLog(const QString& path, int sections, int shift = 0)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(syntheticLog(sections, shift)) >= 0;
}

// LoadData on a file of that many sections, then the statistics of all days.
void BM_LoadDataAndStatistics(benchmark::State& state)
{
    const int sections = int(state.range(0));
    QTemporaryDir dir(QStringLiteral("bench-analysis-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("kalotrix.2026"));
    if (!writeLog(path, sections)) {
        state.SkipWithError("cannot write the log");
        return;
    }

    const FixedClock clock;
    const LogReader reader(clock);
    for (auto _ : state) {
        // A new table per iteration: otherwise the days of the last round would still be in it,
        // and the loads would not start from the same state.
        DayTable table;
        const LoadResult loaded = reader.LoadData(path, false, table);
        Statistics stats;
        const Outcome computed = Statistics::compute(table, 30, clock.today(), stats);
        if (!loaded.loaded() || loaded.validCount != sections || !computed.isDone()) {
            state.SkipWithError("the log did not read back");
            return;
        }
        // Keeps the compiler from dropping the computation as unused.
        benchmark::DoNotOptimize(stats.TotalMinutes);
    }
    // The count times the iterations, divided by the time and then inverted, gives seconds per
    // section: 10,000 sections read in 20 ms show as 2 µs.
    state.counters["per_section"] = benchmark::Counter(
        double(sections), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Several rounds each: one cold round of 100,000 sections measures page faults, not the reader.
BENCHMARK(BM_LoadDataAndStatistics)->Arg(366)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The same year on three computers of a shared log folder: merged per day, then read.
void BM_LoadMergedThreeComputers(benchmark::State& state)
{
    const int sections = int(state.range(0));
    QTemporaryDir dir(QStringLiteral("bench-analysis-XXXXXX"));
    QList<SharedLogFolder::Source> sources;
    int shift = 0;
    for (const char* computer : {"office", "laptop", "home"}) {
        const QString path = dir.filePath(QStringLiteral("kalotrix-%1.2026").arg(QLatin1String(computer)));
        if (!writeLog(path, sections, shift)) {
            state.SkipWithError("cannot write the log");
            return;
        }
        sources.append({path, QLatin1String(computer), false});
        shift += 60; // every day differs: each is merged, none copied word for word
    }
    const FixedClock clock;
    const LogReader reader(clock);
    for (auto _ : state) {
        DayTable table;
        const LoadResult loaded = reader.LoadMerged(sources, sources.first().path, false, table);
        // The three files hold the same dates, so the merge must yield `sections` days, not three
        // times as many. Day 0, for example, comes in as 07:00-12:00, 08:00-13:00 and 09:00-14:00.
        if (!loaded.loaded() || loaded.validCount != sections) {
            state.SkipWithError("the merged log did not read back");
            return;
        }
        benchmark::DoNotOptimize(table.count());
    }
    state.counters["per_section"] = benchmark::Counter(
        double(sections), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadMergedThreeComputers)->Arg(366)->Arg(10000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The floor: `wc -l` on the same file, process start included.
void BM_WcLines(benchmark::State& state)
{
    const int sections = int(state.range(0));
    QTemporaryDir dir(QStringLiteral("bench-analysis-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("kalotrix.2026"));
    if (!writeLog(path, sections)) {
        state.SkipWithError("cannot write the log");
        return;
    }
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), path});
        // False for a wc that cannot start as well as for one that takes over 30 seconds; no event
        // loop has to run for this wait.
        if (!wc.waitForFinished(30000) || wc.exitCode() != 0) {
            state.SkipWithError("wc failed");
            return;
        }
    }
    state.counters["per_section"] = benchmark::Counter(
        double(sections), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WcLines)->Arg(366)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
