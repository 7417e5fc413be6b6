#pragma once

#include <QString>

class FrmMain;
class SettingsStore;
struct WorkdayState;

// Puts the chosen skin on the clock window (LoadWallpaper): at start, where
// the automatic change moves on to the next skin, and after the gallery has
// saved. The working-hours editor and the alarm window take the clock's
// picture from the clock.
class ClockSkin
{
public:
    ClockSkin(FrmMain& clock, SettingsStore& settings, const WorkdayState& state, QString dataDir);

    void LoadWallpaper();

private:
    FrmMain& m_clock;
    SettingsStore& m_settings;
    const WorkdayState& m_state;
    QString m_dataDir;
};
