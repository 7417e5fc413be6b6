#pragma once

#include <QByteArray>
#include <QString>

// A log file read whole, within a bound. A year's log is about 40 kB; a file
// in a shared folder may be anything (a stray video, a runaway sync), and
// reading it whole would take memory the running clock must never spend.
class LogFileBytes
{
public:
    // Far above any real year's log, far below what hurts a desktop.
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    enum class Status
    {
        Read,
        NotFound,
        Unreadable,
        TooLarge
    };
    struct Result
    {
        Status status = Status::Unreadable;
        QByteArray bytes;
        qint64 size = 0; // the file's size when TooLarge
    };

    static Result read(const QString& path);
    // "Die Datei '…' ist zu groß (200 MB) und wurde nicht gelesen."
    static QString tooLargeText(const QString& path, qint64 size);
    // At most `max` characters of `text`, control characters and broken bytes
    // shown as "?": what a broken file holds never reaches a terminal raw.
    static QString printable(const QString& text, int max = 60);
};
