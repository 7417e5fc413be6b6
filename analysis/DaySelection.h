#pragma once

#include "analysis/AnalysisProgress.h"
#include "analysis/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

class DayTable;
class MessageService;

// The selection commands of the day table's pop-up menu. Each sets the check of
// every line by its rule; the caller then computes the statistics once. A
// command that fails changes no check; one that is aborted stops at its next line.
class DaySelection
{
public:
    enum Pausentage
    {
        OhnePause = 0,
        MitPause = 1
    };
    enum Arbeitszeit
    {
        Unter4 = 0,
        Von4Bis8 = 1,
        Von8Bis9 = 2,
        Ueber9 = 3
    };
    enum WeekStatus
    {
        Unvollstaendig = 0,
        Vollstaendig = 1
    };

    DaySelection(DayTable& table, int pauseMinutes, AnalysisProgress& progress = AnalysisProgress::none())
        : m_table(table), m_pauseMinutes(pauseMinutes), m_progress(progress)
    {
    }

    // With the legal rule the ranges judge a day by the net time the statistics
    // show: at least the legal minimum is deducted.
    void setLegalBreak(bool on) { m_legalBreak = on; }

    // "Alles auswählen" (true), "Alles abwählen" (false).
    Outcome CheckAll(bool checked);
    // Month 1..12 of the line's date.
    Outcome CheckMonat(int month);
    // "Mo" ... "So".
    Outcome CheckWochentag(const QString& weekday);
    Outcome CheckPausentage(int mitOderOhne);
    // The four ranges of net working time (working time less the break unless "*").
    Outcome CheckArbeitszeit(int range);
    // Complete weeks: Monday to Friday on five consecutive lines.
    Outcome CheckWeek(int status);
    // "Letzte Arbeitswoche": the ISO week before today's; asks whether to search back.
    Outcome CheckLastWeek(const QDate& today, MessageService& messages);

private:
    // Sets every line's check from `wanted`, with progress; stops when aborted.
    Outcome apply(const QList<bool>& wanted);
    // Checks the lines of ISO week `week`; `found` tells whether any was.
    Outcome passWeek(int week, bool* found);

    DayTable& m_table;
    int m_pauseMinutes;
    bool m_legalBreak = false;
    AnalysisProgress& m_progress;
};
