#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "core/SettingsKeys.h"

#include <cstdint>
#include <limits>

// The per-user key/value store of all settings (application Kalotrix, section
// Settings). Every value is text; every reader brings its own default. Text that
// does not convert to the reader's type yields that default, and numbers outside
// the reader's range are clamped to it.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or `def` when the key is missing.
    virtual QString Get(const QString& key, const QString& def = {}) const = 0;
    // Stores at once; false when the store could not be written.
    virtual bool Save(const QString& key, const QString& text) = 0;
    virtual bool contains(const QString& key) const = 0;
    // Whether the last Save failed.
    virtual bool saveFailed() const { return false; }

    // Readers by the declared key: its type, default and range.
    int read(const SettingKey& key) const;
    QString readText(const SettingKey& key) const;
    bool readBool(const SettingKey& key) const;
    QDate readDate(const SettingKey& key) const { return GetDate(key); }

    // Typed readers.
    std::uint8_t GetByte(const QString& key, int def) const;
    std::int16_t GetInt16(const QString& key, int def) const;
    std::int32_t GetInt32(const QString& key, qint64 def) const;
    // A 16-bit reader limited to [lo, hi], for keys with a range of their own.
    int GetInRange(const QString& key, int def, int lo, int hi) const;
    bool GetBool(const QString& key, bool def) const;
    // Invalid when missing or unreadable.
    QDate GetDate(const QString& key) const;
    QTime GetTime(const QString& key, const QTime& def) const;

    // Typed writers in the store's text forms.
    bool SaveInt(const QString& key, qint64 value);
    bool SaveSwitch(const QString& key, bool on);
    bool SaveBool(const QString& key, bool value);
    bool SaveDate(const QString& key, const QDate& date);
    bool SaveTime(const QString& key, const QTime& time);

    // Converts text as the store's readers do: trimmed, an integer or a decimal
    // number rounded half to even. Nothing when it is no number.
    static bool toNumber(const QString& text, qint64* out);
    static qint64 clamp(qint64 value, qint64 lo, qint64 hi);
};
