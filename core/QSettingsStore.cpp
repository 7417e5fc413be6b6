#include "core/QSettingsStore.h"

#include <QFile>

namespace {
const QString kGroup = QStringLiteral("Settings/");

bool isListKey(const QString& key)
{
    for (const SettingKey* k : SettingsKeys::ListKeys) {
        if (key == QLatin1String(k->name))
            return true;
    }
    return false;
}

// The value of `key` in the [Settings] group as the file's line holds it, when that
// line is unquoted and holds a ';' that QSettings took for a comment; else null.
QString uncutValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    QString found;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line.compare(QLatin1String("[Settings]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inGroup || eq < 0 || line.left(eq).trimmed() != key)
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        found = value.startsWith(u'"') || !value.contains(u';') ? QString() : value;
    }
    return found;
}

} // namespace

QSettingsStore::QSettingsStore() : m_settings(open()) {}

QSettingsStore::QSettingsStore(const QString& iniPath) : m_iniPath(iniPath), m_settings(open()) {}

std::unique_ptr<QSettings> QSettingsStore::open() const
{
    if (m_iniPath.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Kalotrix"), QStringLiteral("Kalotrix"));
    return std::make_unique<QSettings>(m_iniPath, QSettings::IniFormat);
}

QString QSettingsStore::Get(const QString& key, const QString& def) const
{
    const QVariant v = m_settings->value(kGroup + key);
    if (!v.isValid())
        return def;
    if (isListKey(key)) {
        const QString uncut = uncutValue(m_settings->fileName(), key);
        if (!uncut.isEmpty())
            return uncut;
    }
    // An unquoted "a,b" written by hand comes back as a list, whose toString() is empty.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool QSettingsStore::Save(const QString& key, const QString& text)
{
    // A value the file already holds is not written again: every write is a
    // locked rewrite of the whole file with an fsync. After a failed write
    // the file may lag behind what is cached, so then it is written anyway.
    if (m_unsaved.isEmpty()) {
        const QVariant stored = m_settings->value(kGroup + key);
        if (stored.isValid() && stored.toString() == text)
            return true;
    } else {
        // QSettings keeps its first error for good: only a fresh object tells
        // whether this write works. It gets what the failed writes held.
        m_settings = open();
        for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
            m_settings->setValue(kGroup + it.key(), it.value());
    }
    m_settings->setValue(kGroup + key, text);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        m_unsaved.insert(key, text);
        return false;
    }
    m_unsaved.clear();
    return true;
}

bool QSettingsStore::contains(const QString& key) const
{
    return m_settings->contains(kGroup + key);
}
