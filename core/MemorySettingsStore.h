#pragma once

#include "core/SettingsStore.h"

#include <QHash>

// Settings held in memory only: for tests and for tools that must not touch the
// user's store.
class MemorySettingsStore : public SettingsStore
{
public:
    QString Get(const QString& key, const QString& def = {}) const override
    {
        return m_values.value(key, def);
    }
    bool Save(const QString& key, const QString& text) override
    {
        if (m_failSaves)
            return false;
        m_values.insert(key, text);
        return true;
    }
    bool contains(const QString& key) const override { return m_values.contains(key); }
    bool saveFailed() const override { return m_failSaves; }

    void clear() { m_values.clear(); }
    // Makes every Save fail, to test a store that cannot be written.
    void setFailSaves(bool fail) { m_failSaves = fail; }

private:
    QHash<QString, QString> m_values;
    bool m_failSaves = false;
};
