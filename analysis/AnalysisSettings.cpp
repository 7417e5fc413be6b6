/*
 * Carries two stored settings into the analysis and writes the method's check box back as a text
 * that read() takes as on or off.
 */
#include "analysis/AnalysisSettings.h"

#include "core/SettingsStore.h"

AnalysisSettings AnalysisSettings::read(const SettingsStore& settings)
{
    AnalysisSettings s;
    s.PauseMinutes = settings.read(SettingsKeys::Pause);
    s.AlternativeMethod = settings.read(SettingsKeys::AzFormat) != 0;
    return s;
}

bool AnalysisSettings::saveAlternativeMethod(SettingsStore& settings, bool on)
{
    return settings.Save(SettingsKeys::AzFormat, on ? QStringLiteral("1") : QStringLiteral("0"));
}
