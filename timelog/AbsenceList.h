#pragma once

#include <QList>
#include <QString>

// The absence periods of a day as the log holds them:
//   Abwesenheit=12:01-12:38;15:10-15:27
//   Pausenzeit=00:54
// to the minute, in order, overlapping periods joined.
namespace AbsenceList {

struct Period
{
    int from = 0; // minutes after midnight
    int to = 0;
    bool operator==(const Period&) const = default;
};

// The periods of an Abwesenheit value; parts that are no period are left out.
QList<Period> parse(const QString& text);
// `period` added: sorted, overlapping and touching periods joined.
QList<Period> added(QList<Period> periods, const Period& period);
QString text(const QList<Period>& periods);
int minutes(const QList<Period>& periods);

} // namespace AbsenceList
