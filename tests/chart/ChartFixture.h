#pragma once

#include "analysis/AnalysisTestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QList>

namespace chart_test {

// Three weeks from Monday 02.11.2026 (ISO weeks 45 to 47), five days each,
// of 8, 7 and 9 hours: 40, 35 and 45 net hours against 40 with WorkingTime
// 0800 and no break.
inline const QList<int> kDailyHours = {8, 7, 9};

inline QDate weekDay(int week, int day)
{
    return QDate(2026, 11, 2).addDays(7 * week + day);
}

inline QList<analysis_test::Row> threeWeeks()
{
    QList<analysis_test::Row> rows;
    for (int w = 0; w < 3; ++w) {
        for (int d = 0; d < 5; ++d) {
            const QString h = QStringLiteral("%1").arg(kDailyHours[w], 2, 10, QLatin1Char('0'));
            rows.append({weekDay(w, d), h + QStringLiteral(":00"), false, QStringLiteral("08:00"),
                         QStringLiteral("%1:00").arg(8 + kDailyHours[w], 2, 10, QLatin1Char('0'))});
        }
    }
    return rows;
}

// The same days as a log file.
inline QByteArray threeWeeksLog()
{
    QByteArray log;
    for (const analysis_test::Row& r : threeWeeks())
        log += analysis_test::day(r.date, r.begin + QStringLiteral(":00"), r.end + QStringLiteral(":00"),
                                  r.work);
    return log;
}

} // namespace chart_test
