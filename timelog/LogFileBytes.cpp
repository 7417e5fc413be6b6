/*
 * Reads a file whole up to a bound, and builds the texts that report an oversized file or show a
 * piece of its content.
 */
#include "timelog/LogFileBytes.h"

#include <QFile>

LogFileBytes::Result LogFileBytes::read(const QString& path)
{
    // The status starts as Unreadable, so a failed open or read returns without setting it.
    Result r;
    QFile file(path);
    if (!file.exists()) {
        r.status = Status::NotFound;
        return r;
    }
    if (!file.open(QIODevice::ReadOnly))
        return r;
    if (file.size() > MaxBytes) {
        r.status = Status::TooLarge;
        r.size = file.size();
        return r;
    }
    // A device or pipe reports no size: the bound holds for what it yields too.
    r.bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        r.bytes.clear();
        return r;
    }
    if (r.bytes.size() > MaxBytes) {
        r.bytes.clear();
        r.status = Status::TooLarge;
        // A pipe may report size 0 and still yield too much; then 16777217 is given, which
        // tooLargeText() shows as 17 MB.
        r.size = file.size() > MaxBytes ? file.size() : MaxBytes + 1;
        return r;
    }
    r.status = Status::Read;
    return r;
}

QString LogFileBytes::tooLargeText(const QString& path, qint64 size)
{
    const qint64 mb = (size + 500 * 1000) / (1000 * 1000);
    return QStringLiteral("Die Datei '%1' ist zu groß (%2 MB) und wurde nicht gelesen.").arg(path).arg(mb);
}

QString LogFileBytes::printable(const QString& text, int max)
{
    QString out;
    for (const QChar c : text) {
        // The ellipsis comes on top of `max`, so a cut text is max + 1 characters long.
        if (out.size() >= max) {
            out += u'…';
            break;
        }
        out += (c.isPrint() && c != QChar::ReplacementCharacter) ? c : u'?';
    }
    return out;
}
