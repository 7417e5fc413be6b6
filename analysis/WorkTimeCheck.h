#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/Outcome.h"

#include <QByteArray>
#include <QString>

class SharedLogFolder;

class DayTable;

// "Arbeitszeiten prüfen": recomputes each listed day's working time from its
// begin and end, lists the days whose logged time differs, and builds the text
// of the corrected log that "Korrigieren" saves.
class WorkTimeCheck
{
public:
    struct Result
    {
        // One line per differing day: the table line without "*" and the
        // recomputed time in brackets; lines joined by CR LF.
        QString errorText;
        int errorCount = 0;
        // The corrected log without its final line end: one section per line of
        // the table, the sections the table could not rebuild where they stood,
        // then today's section.
        QByteArray CorrectedLog;
    };

    // A begin or end that is no time of day fails; `out` is then left as it was.
    static Outcome run(const DayTable& table, Result& out,
                       AnalysisProgress& progress = AnalysisProgress::none());
    // The bytes "Korrigieren" writes: CorrectedLog and one CR LF.
    static QByteArray fileContent(const QByteArray& CorrectedLog);
    // Writes them atomically, under the lock the log writer takes, so that
    // neither loses the other's write; a symbolic link is written through.
    static Outcome save(const QString& path, const QByteArray& CorrectedLog);
    // The same into a shared log folder: its lock and backup stay in the data folder.
    static Outcome save(const QString& path, const QByteArray& CorrectedLog, const SharedLogFolder& shared);
};
