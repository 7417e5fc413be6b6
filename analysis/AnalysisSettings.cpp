#include "analysis/AnalysisSettings.h"

#include "core/SettingsStore.h"

AnalysisSettings AnalysisSettings::read(const SettingsStore& settings)
{
    AnalysisSettings s;
    s.PauseMinutes = settings.GetByte(QStringLiteral("Pause"), 0);
    s.AlternativeMethod = settings.GetByte(QStringLiteral("AzFormat"), 0) != 0;
    return s;
}

bool AnalysisSettings::saveAlternativeMethod(SettingsStore& settings, bool on)
{
    return settings.Save(QStringLiteral("AzFormat"), on ? QStringLiteral("1") : QStringLiteral("0"));
}
