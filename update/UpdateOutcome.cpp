#include "update/UpdateOutcome.h"

#include "timelog/AtomicFile.h"
#include "update/UpdateTexts.h"

#include <QDir>
#include <QFile>

namespace {

const QByteArray kHeader = "kalotrix-update-outcome 1";

} // namespace

bool UpdateOutcome::save(const QString& dataDir) const
{
    QByteArray text = kHeader + '\n';
    text += "version " + version.toUtf8() + '\n';
    text += finishedAtStart ? QByteArray("finished\n")
            : ok            ? QByteArray("ok\n")
                            : "failed " + QString(reason).replace(u'\n', u' ').toUtf8() + '\n';
    return AtomicFile::write(QDir(dataDir).filePath(QLatin1String(FileName)), text);
}

std::optional<UpdateOutcome> UpdateOutcome::take(const QString& dataDir)
{
    QFile f(QDir(dataDir).filePath(QLatin1String(FileName)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = f.read(64 * 1024).split('\n');
    f.close();
    f.remove();
    if (lines.size() < 3 || lines[0] != kHeader || !lines[1].startsWith("version "))
        return std::nullopt;
    UpdateOutcome o;
    o.version = QString::fromUtf8(lines[1].mid(8));
    o.finishedAtStart = lines[2] == "finished";
    o.ok = lines[2] == "ok" || o.finishedAtStart;
    if (!o.ok && !lines[2].startsWith("failed "))
        return std::nullopt;
    if (!o.ok)
        o.reason = QString::fromUtf8(lines[2].mid(7));
    return o;
}

QString UpdateOutcome::notice() const
{
    if (finishedAtStart)
        return UpdateTexts::completed(version);
    if (ok)
        return {};
    if (version.isEmpty())
        return QStringLiteral("Das Update ist fehlgeschlagen: %1").arg(reason);
    return QStringLiteral("Das Update auf Version %1 ist fehlgeschlagen: %2").arg(version, reason);
}
