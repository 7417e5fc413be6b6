#include "update/UpdateManifest.h"

#include "platform/ModuleLoader.h"
#include "timelog/AtomicFile.h"
#include "update/FileHash.h"
#include "update/UnzipArchive.h"

#include <QDir>
#include <QFile>

namespace {

// Version 1 lists had no modes; updaters still read them.
const QByteArray kHeaderV1 = "kalotrix-update-manifest 1";
const QByteArray kHeader = "kalotrix-update-manifest 2";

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
    // A path does not survive the comparison: "lib/a" comes back as "a" and so differs from the
    // name given.
    if (UnzipArchive::bareName(name, &why) != name)
        return false;
    // The suffixes ".new" and ".old" are what the installer appends to a target; a listed file
    // ending so could collide with another file's copies.
    return name != QLatin1String(FileName) && name != QLatin1String(SumsName) &&
           name != QLatin1String(SumsSignatureName) && !name.startsWith(u'.') && !name.endsWith(u".new") &&
           !name.endsWith(u".old") && !name.endsWith(u".tmp") && !name.endsWith(u".bak");
}

QStringList UpdateManifest::programNames()
{
    return {QStringLiteral("kalotrix"), QStringLiteral("kalotrix-updater"), QStringLiteral("kalotrix-log")};
}

bool UpdateManifest::isProgramName(const QString& name)
{
    return programNames().contains(name);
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
    // The mode is written in octal with four digits, so 0644 gives "0644" and an unset mode
    // "0000", which parse() accepts as 0.
    for (const Entry& e : entries)
        out += (e.system ? "system " : "file ") + QByteArray::number(e.mode, 8).rightJustified(4, '0') + ' ' +
               e.sha256 + ' ' + e.name.toUtf8() + '\n';
    return out;
}

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QByteArray header = lines.takeFirst();
    if (header != kHeader && header != kHeaderV1)
        return std::nullopt;
    const bool withMode = header == kHeader;
    UpdateManifest m;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        // "<kind> [<mode>] <sha256> <name>"; the name is the rest of the line.
        QList<qsizetype> spaces;
        // Only the separating spaces are collected, three with a mode and two without; later ones
        // belong to the name. A line with too few is refused.
        for (qsizetype at = -1; spaces.size() < (withMode ? 3 : 2);) {
            at = line.indexOf(' ', at + 1);
            if (at < 0)
                return std::nullopt;
            spaces.append(at);
        }
        const QByteArray kind = line.left(spaces[0]);
        Entry e;
        e.system = kind == "system";
        if (withMode) {
            bool ok = false;
            e.mode = line.mid(spaces[0] + 1, spaces[1] - spaces[0] - 1).toInt(&ok, 8);
            if (!ok || (e.mode != 0 && e.mode != 0644 && e.mode != 0755))
                return std::nullopt;
        }
        // The hash lies between the last two collected spaces in both formats. In "file 0644
        // <hash> a b" the spaces are at 4, 9 and 74, so the hash starts at 10, has 64 characters,
        // and the name is "a b".
        const qsizetype hashAt = spaces[spaces.size() - 2] + 1;
        e.sha256 = line.mid(hashAt, spaces.last() - hashAt);
        e.name = QString::fromUtf8(line.mid(spaces.last() + 1));
        // A repeated name is refused because find() returns the first match, which would hide the
        // second entry.
        if ((kind != "file" && kind != "system") || !isHex64(e.sha256) || !isInstallableName(e.name) ||
            m.find(e.name) || (e.system && isProgramName(e.name)))
            return std::nullopt;
        m.entries.append(e);
    }
    // An empty list would pass verify() without a single file being checked.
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
        // The name starts at 66, after 64 hash digits and two separator characters; hence the
        // minimum line length of 67. Upper-case digits are lowered, as isHex64() accepts only
        // lower case.
        Entry e{QString::fromUtf8(line.mid(66)), line.left(64).toLower(), false};
        // The release's own list is signed through its line here.
        const bool list = e.name == QLatin1String(FileName);
        if (!isHex64(e.sha256) || (!isInstallableName(e.name) && !list) || m.find(e.name))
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

// Unlike verify(), this looks for each entry in the folder its `system` flag selects.
bool UpdateManifest::verifyInstalled(const QString& installDir, const QString& libraryDir, QString* why) const
{
    for (const Entry& e : entries) {
        const QString path = QDir(e.system ? libraryDir : installDir).filePath(e.name);
        if (FileHash::sha256OfFile(path) != e.sha256) {
            if (why)
                *why = QStringLiteral("Die Datei \"%1\" ist nach dem Update nicht die erwartete.").arg(path);
            return false;
        }
    }
    return true;
}

QString UpdateManifest::checkRelease(const QString& systemFile) const
{
    const Entry* program = find(QStringLiteral("kalotrix"));
    if (!program || program->system)
        return QStringLiteral("Das Update enthält kein Programm Kalotrix.");
    for (const Entry& e : entries)
        if (e.system && isProgramName(e.name))
            return QStringLiteral("Das Programm \"%1\" kann keine Systemdatei sein.").arg(e.name);
    // A part left out would leave the old one beside the new programs.
    for (const QString& name : programNames())
        if (!find(name))
            return QStringLiteral("Dem Update fehlt das Programm \"%1\"; es wird nicht installiert.")
                .arg(name);
    for (const QString& name : ModuleLoader::moduleNames()) {
        const Entry* module = find(name);
        if (!module)
            return QStringLiteral("Dem Update fehlt das Modul \"%1\"; es wird nicht installiert.").arg(name);
        if (!module->system)
            return QStringLiteral("Das Modul \"%1\" gehört in den Bibliotheksordner.").arg(name);
    }
    if (systemFile.isEmpty())
        return {};
    if (isProgramName(systemFile))
        return QStringLiteral("Das Programm \"%1\" kann keine Systemdatei sein.").arg(systemFile);
    const Entry* named = find(systemFile);
    if (!named || !named->system)
        return QStringLiteral("Die Systemdatei \"%1\" passt nicht zur signierten Dateiliste des Updates.")
            .arg(systemFile);
    return {};
}
