#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/DayTable.h"
#include "analysis/LoadResult.h"
#include "timelog/SharedLogFolder.h"

#include <QByteArray>
#include <QString>

class Clock;

// Reads a yearly log file into the day table. One pass over the text finds
// the sections by their closing bracket; the keys are looked up with the rules
// of the profile routines (first section and first key of a name, any case).
// Today's section is left out of the table and kept for the repair.
class LogReader
{
public:
    explicit LogReader(const Clock& clock) : m_clock(clock) {}

    // The table is replaced only when the result is Loaded.
    LoadResult LoadData(const QString& path, bool alternativeMethod, DayTable& table,
                        AnalysisProgress& progress = AnalysisProgress::none()) const;
    // Several records of one year (computers sharing a log folder, files named
    // together) merged into one log first; `path` names it in messages and the
    // caption. One source reads as LoadData reads it.
    LoadResult LoadMerged(const QList<SharedLogFolder::Source>& sources, const QString& path,
                          bool alternativeMethod, DayTable& table,
                          AnalysisProgress& progress = AnalysisProgress::none()) const;
    // The same on the file's bytes; `path` names it in messages and the caption.
    LoadResult read(const QByteArray& bytes, const QString& path, bool alternativeMethod, DayTable& table,
                    AnalysisProgress& progress = AnalysisProgress::none()) const;

private:
    const Clock& m_clock;
};
