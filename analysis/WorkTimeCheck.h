#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/Outcome.h"
#include "timelog/SharedLogFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Clock;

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

    // One file of a merged reading, checked on its own.
    struct FileCheck
    {
        SharedLogFolder::Source source;
        Result result;
    };

    // A begin or end that is no time of day fails; `out` is then left as it was.
    static Outcome run(const DayTable& table, Result& out,
                       AnalysisProgress& progress = AnalysisProgress::none());
    // A merged day is right as the union of the spans, so each file of several
    // records is checked on its own against its own Beginn and Ende: the files
    // that differ, in the order given. A file that does not read is left out
    // (the merged reading names it). One record checks nothing here.
    static QList<FileCheck> runEach(const QList<SharedLogFolder::Source>& sources, const Clock& clock);
    // The differences of a merged reading: each file's, every line led by
    // "(computer) " and joined by CR LF, which also hold the merged table's
    // (a day of one computer is as that computer wrote it); the merged table's
    // when no file differs.
    static QString eachErrorText(const Result& merged, const QList<FileCheck>& checks);
    // The bytes "Korrigieren" writes: CorrectedLog and one CR LF.
    static QByteArray fileContent(const QByteArray& CorrectedLog);
    // Writes them atomically, under the lock the log writer takes, so that
    // neither loses the other's write; a symbolic link is written through.
    static Outcome save(const QString& path, const QByteArray& CorrectedLog);
    // The same into a shared log folder: its lock and backup stay in the data folder.
    static Outcome save(const QString& path, const QByteArray& CorrectedLog, const SharedLogFolder& shared);
};
