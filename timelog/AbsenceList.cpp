/*
 * Converts a day's absences between their log text and periods in minutes after midnight, using
 * HourMinute for the times. parse keeps the order of the text and joins nothing; sorting and
 * joining happen in added.
 */
#include "timelog/AbsenceList.h"

#include "timelog/HourMinute.h"

#include <algorithm>

namespace AbsenceList {

QList<Period> parse(const QString& text)
{
    QList<Period> periods;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        if (ends.size() != 2)
            continue;
        const int from = HourMinute::parse(ends.at(0).trimmed()).minutesOfDay();
        const int to = HourMinute::parse(ends.at(1).trimmed()).minutesOfDay();
        // An empty period such as 12:00-12:00 is kept; one that ends before it starts is dropped,
        // so none crosses midnight.
        if (from >= 0 && to >= from)
            periods.append({from, to});
    }
    return periods;
}

QList<Period> added(QList<Period> periods, const Period& period)
{
    periods.append(period);
    std::sort(periods.begin(), periods.end(),
              [](const Period& a, const Period& b) { return a.from < b.from; });
    QList<Period> joined;
    for (const Period& p : periods) {
        // Sorting by start means only the last joined period can meet the next.
        if (!joined.isEmpty() && p.from <= joined.last().to)
            joined.last().to = std::max(joined.last().to, p.to);
        else
            joined.append(p);
    }
    return joined;
}

QString text(const QList<Period>& periods)
{
    QStringList parts;
    for (const Period& p : periods)
        parts.append(HourMinute::fromMinutes(p.from).text() + u'-' + HourMinute::fromMinutes(p.to).text());
    return parts.join(u';');
}

// Overlapping periods would count twice here, so they should be joined first.
int minutes(const QList<Period>& periods)
{
    int sum = 0;
    for (const Period& p : periods)
        sum += p.to - p.from;
    return sum;
}

} // namespace AbsenceList
