#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Merges the yearly logs of several computers into one log text, per day:
// Beginn the earliest, Ende the latest, Arbeitszeit the union of the
// computers' spans from Beginn to Ende, NoBreak only when every computer says
// so, TimeCount the sum over the computers. Other keys come from the computer
// with the earliest Beginn. Several files of one computer (its file, a sync
// service's conflict copies, the local log it was copied from) are versions of
// one record: their spans join the same way, but its TimeCount is the largest,
// not the sum. A day that only one file holds, or that every file holds word
// for word, stays as written. A day that cannot be merged (a time that is not
// hh:mm, a count that is no number) comes out once per computer under a header
// that names the computer, "[Montag, 14.12.2026 (laptop)]", which a reader
// lists as faulty and a repair keeps. One file gives its bytes unchanged.
class LogMerge
{
public:
    struct Source
    {
        QString computer;
        QByteArray bytes;
    };

    struct Result
    {
        QByteArray bytes;
        QStringList faultyDays; // "14.12.2026 (laptop)", once per computer and day
    };

    static Result merge(const QList<Source>& sources);
};
