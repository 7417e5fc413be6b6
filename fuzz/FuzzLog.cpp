// The log's day scan, the statistics and the check: any bytes read without a
// crash, and repairing a repaired log changes nothing in its table.
#include "analysis/DayLine.h"
#include "analysis/DayTable.h"
#include "analysis/LogReader.h"
#include "analysis/Statistics.h"
#include "analysis/WorkTimeCheck.h"
#include "core/Clock.h"

#include <cstdio>
#include <cstdlib>

namespace {

class FixedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)); }
};

QStringList tableText(const DayTable& table)
{
    QStringList lines;
    for (int i = 0; i < table.count(); ++i)
        lines << DayLine::text(table.day(i)) + u'|' + QString::number(table.day(i).timeCount);
    return lines;
}

// The table of repair(bytes), or nothing when it does not load or check.
bool repair(const LogReader& reader, const QByteArray& bytes, QByteArray* repaired, QStringList* text)
{
    DayTable table;
    if (!reader.read(bytes, QStringLiteral("kalotrix.2026"), false, table).loaded())
        return false;
    Statistics statistics;
    Statistics::compute(table, 30, QDate(2026, 12, 15), statistics);
    WorkTimeCheck::Result result;
    if (!WorkTimeCheck::run(table, result).isDone())
        return false;
    *repaired = WorkTimeCheck::fileContent(result.CorrectedLog);
    DayTable after;
    if (!reader.read(*repaired, QStringLiteral("kalotrix.2026"), false, after).loaded())
        abort(); // a repaired log that no longer reads would lose the user's days
    *text = tableText(after);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FixedClock clock;
    const LogReader reader(clock);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray once;
    QStringList onceText;
    if (!repair(reader, input, &once, &onceText))
        return 0;
    QByteArray twice;
    QStringList twiceText;
    if (!repair(reader, once, &twice, &twiceText))
        abort();
    if (twiceText != onceText) {
        for (int i = 0; i < qMax(onceText.size(), twiceText.size()); ++i) {
            const QString a = onceText.value(i), b = twiceText.value(i);
            if (a != b)
                fprintf(stderr, "line %d:\n  once:  %s\n  twice: %s\n", i, qPrintable(a), qPrintable(b));
        }
        abort();
    }
    return 0;
}
