#include "update/UpdateManifest.h"

#include "timelog/AtomicFile.h"
#include "update/FileHash.h"
#include "update/UnzipArchive.h"

#include <QDir>
#include <QFile>

namespace {

const QByteArray kHeader = "kalotrix-update-manifest 1";

bool isHex64(const QByteArray& s)
{
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

bool UpdateManifest::isInstallableName(const QString& name)
{
    QString why;
    if (UnzipArchive::bareName(name, &why) != name)
        return false;
    return name != QLatin1String(FileName) && name != QLatin1String(SumsName) &&
           name != QLatin1String(SumsSignatureName) && !name.startsWith(u'.') && !name.endsWith(u".new") &&
           !name.endsWith(u".old") && !name.endsWith(u".tmp") && !name.endsWith(u".bak");
}

const UpdateManifest::Entry* UpdateManifest::find(const QString& name) const
{
    for (const Entry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

QByteArray UpdateManifest::serialize() const
{
    QByteArray out = kHeader + '\n';
    for (const Entry& e : entries)
        out += (e.system ? "system " : "file ") + e.sha256 + ' ' + e.name.toUtf8() + '\n';
    return out;
}

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kHeader)
        return std::nullopt;
    UpdateManifest m;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype a = line.indexOf(' ');
        const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
        if (b < 0)
            return std::nullopt;
        const QByteArray kind = line.left(a);
        Entry e{QString::fromUtf8(line.mid(b + 1)), line.mid(a + 1, b - a - 1), kind == "system"};
        if ((kind != "file" && kind != "system") || !isHex64(e.sha256) || !isInstallableName(e.name) ||
            m.find(e.name))
            return std::nullopt;
        m.entries.append(e);
    }
    if (m.entries.isEmpty())
        return std::nullopt;
    return m;
}

std::optional<UpdateManifest> UpdateManifest::load(const QString& folder)
{
    QFile f(QDir(folder).filePath(QLatin1String(FileName)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(f.read(1024 * 1024));
}

bool UpdateManifest::save(const QString& folder) const
{
    return AtomicFile::write(QDir(folder).filePath(QLatin1String(FileName)), serialize());
}

QByteArray UpdateManifest::sums() const
{
    QByteArray out;
    for (const Entry& e : entries)
        out += e.sha256 + "  " + e.name.toUtf8() + '\n';
    return out;
}

std::optional<UpdateManifest> UpdateManifest::parseSums(const QByteArray& text)
{
    UpdateManifest m;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        // "<hash>  <name>", or "<hash> *<name>" for binary mode.
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*'))
            return std::nullopt;
        Entry e{QString::fromUtf8(line.mid(66)), line.left(64).toLower(), false};
        if (!isHex64(e.sha256) || !isInstallableName(e.name) || m.find(e.name))
            return std::nullopt;
        m.entries.append(e);
    }
    if (m.entries.isEmpty())
        return std::nullopt;
    return m;
}

bool UpdateManifest::verify(const QString& folder, QString* why) const
{
    for (const Entry& e : entries) {
        const QString path = QDir(folder).filePath(e.name);
        if (FileHash::sha256OfFile(path) != e.sha256) {
            if (why)
                *why = QStringLiteral("Die Datei \"%1\" fehlt oder wurde verändert.").arg(path);
            return false;
        }
    }
    return true;
}
