#pragma once

#include "core/SettingsKeys.h"

#include <QDate>
#include <QString>
#include <QStringList>

class SettingsStore;

// The settings of the opt-in rules in the forms a person writes by hand. A
// value that cannot be read gives the key's default and a line in `warnings`
// naming the key and the value: nothing reads silently as something else.
namespace RuleSettings {

// "1"/"0", "true"/"false", "ja"/"nein", "an"/"aus"; other numbers: not 0 is on.
bool isOn(const SettingsStore& settings, const SettingKey& key, QStringList* warnings = nullptr);
// A weekday's working time in the stored form: "0830" from "0830", "08:30" or
// "8:30"; "0000" (a day off) from "0000", "0" or "frei"; empty follows WorkingTime.
QString dayEntry(const SettingsStore& settings, const SettingKey& key, QStringList* warnings = nullptr);
// The first day of the balance, dd.MM.yyyy or yyyy-MM-dd; invalid (every day) when missing.
QDate startDate(const SettingsStore& settings, QStringList* warnings = nullptr);
// The balance before that day, "+03:25", "-1:05" or "3:25"; 0 when missing.
qint64 startBalance(const SettingsStore& settings, QStringList* warnings = nullptr);
// Minutes of the notice before the end of work, 0..240; 0 is off.
int warningMinutes(const SettingsStore& settings, QStringList* warnings = nullptr);
// Minutes from which a lock, idle time or suspend is a break, 1..240.
int absenceMinutes(const SettingsStore& settings, QStringList* warnings = nullptr);

// Every unreadable setting of the opt-in rules, one line each.
QStringList check(const SettingsStore& settings);

// "+03:25", "-1:05" or "3:25" as minutes; false for anything else.
bool parseBalance(const QString& text, qint64* minutes);
// "06:30", "6:30" or "0630" as minutes; -1 for anything else.
int parseWorkingTime(const QString& text);

} // namespace RuleSettings
