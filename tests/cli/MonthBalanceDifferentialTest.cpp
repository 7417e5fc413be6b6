/*
 * Checks the month sheet against the balance command on generated logs, so no expected minutes are
 * written down. Each case fills one directory with two yearly logs and some absences, then walks
 * through four months: the month command writes a CSV, both carries are read from it, and the
 * balance command is asked about the first of the following month. The carry out is handed from
 * one round to the next, so the months have to run in order.
 */
#include "analysis/AnalysisTestSupport.h"
#include "analysis/FlexBalance.h"
#include "cli/LogCommand.h"
#include "core/GermanCalendar.h"
#include "core/MemorySettingsStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTextStream>
#include <random>

using namespace analysis_test;

// Generated logs from November 2026 to February 2027, read month by month: the carry out of
// each month's sheet (given only that year's log) is the next sheet's carry in and the
// calendar balance of both logs at the first of the next month.
class MonthBalanceDifferentialTest : public ::testing::Test
{
protected:
    // Empties both texts first, so that afterwards they hold the output of this one command.
    // Whoever wants a value from `out` must read it before the next call.
    int run(const QStringList& args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        return LogCommand(settings, clock, dir.path()).run(args, o, e);
    }

    // Working days mostly logged with random times, some missing, some faulty, a few
    // weekends worked; nothing before `firstEntry`.
    void generate(unsigned seed, const QDate& firstEntry)
    {
        // A seed repeats its log from run to run, but the standard leaves the distribution's
        // algorithm to the library, so another standard library may yield other days.
        std::mt19937 random(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        QByteArray years[2];
        for (QDate d(2026, 11, 1); d <= QDate(2027, 2, 28); d = d.addDays(1)) {
            if (d < firstEntry)
                continue;
            const bool weekend = d.dayOfWeek() >= 6;
            const int dice = pick(0, 99);
            // One roll serves both rules: 0 to 9 drops a weekday but keeps a weekend day. The same
            // roll picks the faulty end below, so that can only hit a weekday: 97 on a Tuesday
            // gives a valid begin and presence with the end "xx".
            if ((weekend && dice >= 10) || (!weekend && dice < 10))
                continue;
            // The latest begin, 10:00, and the longest presence, 11 hours, end at 21:00, so no
            // generated day runs past midnight.
            const int begin = pick(6 * 60, 10 * 60);
            const int presence = pick(5 * 60, 11 * 60);
            const QString beginText = GermanCalendar::formatMinutes(begin) + QStringLiteral(":00");
            const QString endText =
                dice >= 95 ? QStringLiteral("xx")
                           : GermanCalendar::formatMinutes(begin + presence) + QStringLiteral(":00");
            years[d.year() - 2026] += day(d, beginText, endText, GermanCalendar::formatMinutes(presence));
        }
        TempDir::write(dir.file("kalotrix.2026"), years[0]);
        TempDir::write(dir.file("kalotrix.2027"), years[1]);
    }

    // Parses the rest of the line behind the first occurrence of the label. A missing label or
    // unreadable value records a failure but does not stop the test.
    static qint64 valueAfter(const QString& text, const QString& label)
    {
        const qsizetype at = text.indexOf(label);
        qint64 minutes = 0;
        if (at < 0 ||
            !FlexBalance::parse(text.mid(at + label.size()).section(u'\n', 0, 0).trimmed(), &minutes))
            ADD_FAILURE() << "no " << label.toStdString() << " in " << text.toStdString();
        return minutes;
    }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock{QDateTime(QDate(2027, 3, 10), QTime(9, 0))};
    QString out;
    QString err;
};

TEST_F(MonthBalanceDifferentialTest, EachMonthsCarryIsTheNextOnesAndTheBalanceAtItsEnd)
{
    settings.Save(SettingsKeys::WorkingTime, QStringLiteral("0830"));
    settings.Save(SettingsKeys::Pause, QStringLiteral("30"));
    settings.Save(SettingsKeys::Bundesland, QStringLiteral("BY"));
    settings.Save(SettingsKeys::ExtraHolidays, QStringLiteral("24.12.2026=Betriebsruhe"));
    struct Case
    {
        unsigned seed;
        const char* start;   // FlexTimeStart; empty: the first entry
        const char* balance; // FlexTimeBalance
        QDate firstEntry;
    };
    // Cases 1 and 4 start flextime later than the first possible entry and with a balance of their
    // own. In case 5 the entries begin in 2027, which leaves the 2026 log empty.
    const Case cases[] = {
        {1, "18.11.2026", "+03:15", QDate(2026, 11, 1)}, {2, "", "+00:00", QDate(2026, 11, 17)},
        {3, "", "+00:00", QDate(2026, 12, 10)},          {4, "09.12.2026", "-01:00", QDate(2026, 12, 2)},
        {5, "", "+00:00", QDate(2027, 1, 13)},
    };
    const QList<QDate> months = {QDate(2026, 11, 1), QDate(2026, 12, 1), QDate(2027, 1, 1),
                                 QDate(2027, 2, 1)};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        // The cases share the directory, so absences of the previous case must go before the same
        // ones are added again.
        QFile::remove(dir.file("abwesenheit.2026"));
        QFile::remove(dir.file("abwesenheit.2027"));
        generate(c.seed, c.firstEntry);
        settings.Save(SettingsKeys::FlexTimeStart, QString::fromLatin1(c.start));
        settings.Save(SettingsKeys::FlexTimeBalance, QString::fromLatin1(c.balance));
        ASSERT_EQ(run({"absence", "add", "21.12.2026", "30.12.2026", "--kind", "urlaub"}), 0)
            << err.toStdString();
        ASSERT_EQ(run({"absence", "add", "15.01.2027", "--kind", "krank", "--half"}), 0) << err.toStdString();

        std::optional<qint64> carried;
        for (const QDate& first : months) {
            const QString month =
                GermanCalendar::twoDigits(first.month()) + u'.' + QString::number(first.year());
            SCOPED_TRACE(month.toStdString());
            const QString csv = dir.file("month.csv");
            ASSERT_EQ(run({"month", month, dir.file(DayRecord::fileName(first.year())), "-o", csv,
                           "--separator", ";"}),
                      0)
                << err.toStdString();
            const QString sheet = QString::fromLatin1(TempDir::read(csv)).remove(u'\r');
            // The literal is split because "b" is a hexadecimal digit and would otherwise be read
            // as part of the \xdc escape.
            const qint64 in = valueAfter(sheet, QStringLiteral("\xdc"
                                                               "bertrag aus dem Vormonat;"));
            const qint64 carryOut = valueAfter(sheet, QStringLiteral("\xdc"
                                                                     "bertrag in den Folgemonat;"));
            if (carried)
                EXPECT_EQ(in, *carried);
            carried = carryOut;
            const QDate next = first.addMonths(1);
            ASSERT_EQ(run({"balance", dir.file("kalotrix.2026"), dir.file("kalotrix.2027"), "--calendar",
                           "--today", GermanCalendar::formatDate(next)}),
                      0)
                << err.toStdString();
            // Here `out` holds the balance command's text; the month command's output was cleared
            // by that run.
            EXPECT_EQ(carryOut, valueAfter(out, QStringLiteral("Gleitzeit: "))) << out.toStdString();
        }
    }
}
