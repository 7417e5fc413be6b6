#pragma once

#include "core/SettingsStore.h"

#include <memory>
#include <QHash>
#include <QSettings>

// The settings in QSettings (organisation and application Kalotrix, group
// Settings), synced after every Save so that each one is persistent by itself.
class QSettingsStore : public SettingsStore
{
public:
    QSettingsStore();
    // For tests: a store in the given INI file.
    explicit QSettingsStore(const QString& iniPath);

    QString Get(const QString& key, const QString& def = {}) const override;
    bool Save(const QString& key, const QString& text) override;
    bool contains(const QString& key) const override;
    bool saveFailed() const override { return !m_unsaved.isEmpty(); }

    QString fileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> open() const;

    QString m_iniPath; // empty: the user's settings
    mutable std::unique_ptr<QSettings> m_settings;
    // What failed writes held, written again with the next save; empty while
    // the file holds every saved value.
    QHash<QString, QString> m_unsaved;
};
