/*
 * Interprets what the update server sends and builds the addresses of its files. Callers rule out
 * a missing file with isMissing() before they compare versions.
 */
#include "update/ServerVersion.h"

namespace ServerVersion {

Result IsNewerVersion(const QString& raw, const ProgramVersion& running)
{
    const QString text = raw.trimmed();
    const qsizetype first = text.indexOf(u'.');
    // Cut to 40 characters, so a long wrong reply does not flood the message.
    const QString invalid = QStringLiteral("Die Versionsangabe \"%1\" ist ungültig.").arg(text.left(40));
    if (first < 0)
        return {Comparison::Error, invalid};
    const qsizetype last = text.lastIndexOf(u'.');
    bool okMajor = false, okMinor = false, okRevision = false;
    const int major = text.left(first).toInt(&okMajor);
    const int minor = text.mid(first + 1, 1).toInt(&okMinor);
    const int revision = text.mid(last + 1).toInt(&okRevision);
    if (!okMajor || !okMinor || !okRevision)
        return {Comparison::Error, invalid};
    // The first field that differs decides: 2.0.0 is newer than 1.9.9.
    if (major != running.major)
        return {major > running.major ? Comparison::Newer : Comparison::NotNewer, {}};
    if (minor != running.minor)
        return {minor > running.minor ? Comparison::Newer : Comparison::NotNewer, {}};
    return {revision > running.revision ? Comparison::Newer : Comparison::NotNewer, {}};
}

bool isMissing(const QByteArray& reply)
{
    // "<!" is how an HTML page begins, which some servers send in place of a missing file.
    return reply.isEmpty() || reply.startsWith("<!");
}

QString fileUrl(const QString& server, const QString& name)
{
    QString base = server.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/software/update/kalotrix/") + name;
}

} // namespace ServerVersion
