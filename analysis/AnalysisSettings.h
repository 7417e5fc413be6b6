#pragma once

class SettingsStore;

// The settings the analysis reads: the daily break and the method.
struct AnalysisSettings
{
    int PauseMinutes = 0;           // "Pause", 0..99
    bool AlternativeMethod = false; // "AzFormat": anything but 0 is on

    static AnalysisSettings read(const SettingsStore& settings);
    // The check box "Alternative Methode ...": stores "1" or "0".
    static bool saveAlternativeMethod(SettingsStore& settings, bool on);
};
