#include "core/QSettingsStore.h"

namespace {
const QString kGroup = QStringLiteral("Settings/");
}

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
