/*
 * Turns an archive entry's name into the bare file name it may be written under, or refuses it
 * with a German reason. The checks cover the whole name, so one bad folder part refuses an entry
 * although only its last part is returned.
 */
#include "update/UnzipArchive.h"

#include <QRegularExpression>

namespace {

QString refusedName(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    return QStringLiteral("Das Archiv enthält einen unzulässigen Dateinamen: \"%1\"").arg(shown);
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

} // namespace

QString UnzipArchive::bareName(const QString& entryName, QString* why, bool* folder)
{
    const auto refuse = [&] {
        if (why)
            *why = refusedName(entryName);
        return QString();
    };
    QString name = entryName;
    const bool isFolder = name.endsWith(u'/') || name.endsWith(u'\\');
    if (folder)
        *folder = isFolder;
    // Just one separator is dropped: "a/" becomes "a", but "a//" becomes "a/", whose empty last
    // part is refused below.
    if (isFolder)
        name.chop(1);
    if (name.isEmpty())
        return refuse();
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return refuse(); // C:\x, C:x
    for (QChar c : name)
        if (isControl(c))
            return refuse();
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = name.split(separators);
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return refuse();
    return parts.last();
}
