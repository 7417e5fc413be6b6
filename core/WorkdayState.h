#pragma once

#include <cstdint>
#include <QString>

// The one record of the working day that every window shares. Fields that
// mirror a setting carry the setting's name.
struct WorkdayState
{
    // Working day
    int AbStunden = 0;
    int AbMinuten = 0;
    int AeStunden = 0;
    int AeMinuten = 0;
    int PlannedMinutes = 0;
    std::uint8_t NoBreak = 0;
    std::uint8_t WorkingTimeError = 0;
    // Today is a day off in the weekday plan: no notice, warning or sound at its end.
    std::uint8_t DayOff = 0;
    // Minutes before the end of work that the warning comes; 0 = none.
    int WarningMinutes = 0;
    // "Gleitzeit: +03:25" while the flextime balance is kept, else empty.
    QString FlexTimeText;

    // Log function
    std::uint8_t LogMode = 0;
    std::uint8_t LogError = 0;
    // The settings store could not be written the last time.
    std::uint8_t SettingsError = 0;
    QString LogFileName;
    QString ABeginn;
    int TimeCount = 0;
    QString AnalysisLogFile;

    // Clock, notices and switches
    std::uint8_t AlarmEnabled = 0;
    int AlarmStunden = 0;
    int AlarmMinuten = 0;
    std::uint8_t Meldung = 0;
    std::uint8_t Signal = 0;
    std::uint8_t OnTop = 0;
    std::uint8_t Cube = 0;
    std::uint8_t DesktopWP = 0;
    // The end-of-work wallpaper in this run: 0 not yet tried, 1 set (or being
    // set), 2 failed.
    std::uint8_t DesktopWPState = 0;
    std::uint8_t ChangeWallpaper = 0;
    QString FontColor;
    int AutoSaveTicks = 0;

    // (AeStunden - AbStunden) * 60 + AeMinuten - AbMinuten
    void recomputePlannedMinutes() { PlannedMinutes = (AeStunden - AbStunden) * 60 + AeMinuten - AbMinuten; }
};
