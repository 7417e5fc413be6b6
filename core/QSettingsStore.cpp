#include "core/QSettingsStore.h"

namespace {
const QString kGroup = QStringLiteral("Settings/");
}

QSettingsStore::QSettingsStore()
    : m_settings(QStringLiteral("Kalotrix"), QStringLiteral("Kalotrix"))
{
}

QSettingsStore::QSettingsStore(const QString& iniPath) : m_settings(iniPath, QSettings::IniFormat) {}

QString QSettingsStore::Get(const QString& key, const QString& def) const
{
    const QVariant v = m_settings.value(kGroup + key);
    if (!v.isValid())
        return def;
    return v.toString();
}

bool QSettingsStore::Save(const QString& key, const QString& text)
{
    m_settings.setValue(kGroup + key, text);
    m_settings.sync();
    m_saveFailed = m_settings.status() != QSettings::NoError;
    return !m_saveFailed;
}

bool QSettingsStore::contains(const QString& key) const
{
    return m_settings.contains(kGroup + key);
}
