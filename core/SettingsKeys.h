#pragma once

#include <cstdint>
#include <QString>

// The type of a setting's text and how its readers convert it.
enum class SettingType
{
    Text,  // as stored
    Byte,  // 0..255; switches are 0/1
    Int16, // -32768..32767
    Int32, // 32-bit
    Range, // limited to [lo, hi]
    Bool,  // "true"/"false"
    Date,  // dd.MM.yyyy; missing means an impossible date
    Time,  // HH:mm:ss; the reader brings the default (usually now)
};

// One key of the settings store: its name, its type, the default a reader gets
// when it is missing or unreadable, and its range.
struct SettingKey
{
    const char* name;
    SettingType type;
    std::int64_t def = 0;  // numbers and switches; Bool: 0 or 1
    const char* text = ""; // the default of a Text key
    std::int64_t lo = 0;
    std::int64_t hi = 0;

    QString key() const { return QString::fromLatin1(name); }
    operator QString() const { return key(); }
};

// Every key of the settings store, declared once. Readers and writers name
// these; a call that needs another default says so where it stands.
namespace SettingsKeys {

using T = SettingType;

// The working day
inline constexpr SettingKey WorkingTime{"WorkingTime", T::Text, 0, "0"}; // hhmm with the break; "0" = none
inline constexpr SettingKey WorkingTimeBackup{"WorkingTimeBackup", T::Text, 0, "0"}; // without the break
inline constexpr SettingKey Pause{"Pause", T::Range, 0, "", 0, 99};                  // minutes
inline constexpr SettingKey AWrite{"AWrite", T::Date};                               // day of the last plan
inline constexpr SettingKey AbStunden{"AbStunden", T::Range, 9, "", 0, 23};
inline constexpr SettingKey AbMinuten{"AbMinuten", T::Range, 30, "", 0, 59};
inline constexpr SettingKey AeStunden{"AeStunden", T::Range, 18, "", 0, 24};
inline constexpr SettingKey AeMinuten{"AeMinuten", T::Range, 30, "", 0, 59};
inline constexpr SettingKey AeModified{"AeModified", T::Int16, 0}; // minutes "Heute keine Pause" moved
inline constexpr SettingKey NoBreak{"NoBreak", T::Byte, 0};
inline constexpr SettingKey LastWorkDay{"LastWorkDay", T::Range, 5, "", 1, 7}; // Monday = 1

// Opt-in rules beyond the plain working day; off or empty, nothing changes.
// A weekday's own working time in the WorkingTime form: empty = as WorkingTime, "0000" = no working day.
inline constexpr SettingKey WorkingTimeMo{"WorkingTimeMo", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeDi{"WorkingTimeDi", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeMi{"WorkingTimeMi", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeDo{"WorkingTimeDo", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeFr{"WorkingTimeFr", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeSa{"WorkingTimeSa", T::Text, 0, ""};
inline constexpr SettingKey WorkingTimeSo{"WorkingTimeSo", T::Text, 0, ""};
// The week plans in force before earlier changes: "dd.MM.yyyy=hhmm,...;..." (seven weekdays),
// each valid up to the day before its date; none: every day has today's plan.
inline constexpr SettingKey PlanHistory{"PlanHistory", T::Text, 0, ""};
inline constexpr SettingKey FlexTime{"FlexTime", T::Byte, 0};        // keep a flextime balance
inline constexpr SettingKey FlexTimeStart{"FlexTimeStart", T::Date}; // first day counted; none = all
inline constexpr SettingKey FlexTimeBalance{"FlexTimeBalance", T::Text, 0,
                                            "+00:00"}; // balance before that day
inline constexpr SettingKey WarningMinutes{
    "WarningMinutes", T::Range, 0, "", 0, 240};                   // notice before the end; 0 = off
inline constexpr SettingKey LegalBreak{"LegalBreak", T::Byte, 0}; // at least the legal break
// Public holidays, absences and the calendar's balance; empty or 0, nothing changes.
inline constexpr SettingKey Bundesland{"Bundesland", T::Text, 0, ""}; // "BY"; empty = no holidays
// Municipal holidays taken as holidays: "mariae-himmelfahrt,fronleichnam,friedensfest".
inline constexpr SettingKey MunicipalHolidays{"MunicipalHolidays", T::Text, 0, ""};
inline constexpr SettingKey ExtraHolidays{"ExtraHolidays", T::Text, 0, ""};        // "dd.MM.yyyy=Name;..."
inline constexpr SettingKey RemovedHolidays{"RemovedHolidays", T::Text, 0, ""};    // "dd.MM.yyyy;..."
inline constexpr SettingKey VacationDays{"VacationDays", T::Range, 0, "", 0, 366}; // per year
inline constexpr SettingKey CalendarBalance{"CalendarBalance", T::Byte, 0};        // "Soll nach Kalender"
// Screen lock, input idle time and suspend of at least AbsenceMinutes are breaks in the log.
inline constexpr SettingKey AbsenceBreaks{"AbsenceBreaks", T::Byte, 0};
inline constexpr SettingKey AbsenceMinutes{"AbsenceMinutes", T::Range, 15, "", 1, 240};
inline constexpr SettingKey BreakReminder{"BreakReminder", T::Byte, 0}; // notice after 6 and 9 hours

// The log
inline constexpr SettingKey LogMode{"LogMode", T::Byte, 0};
inline constexpr SettingKey LWrite{"LWrite", T::Date}; // day the log's Beginn was written
inline constexpr SettingKey ABeginn{"ABeginn", T::Time};
inline constexpr SettingKey TimeCount{"TimeCount", T::Int16, 0}; // minutes counted today
// Beyond 546 minutes the tick count would leave its 16-bit range.
inline constexpr SettingKey AutoSaveInterval{"AutoSaveInterval", T::Range, 15, "", -546, 546};
inline constexpr SettingKey AzFormat{"AzFormat", T::Byte, 0}; // the analysis' alternative method
inline constexpr SettingKey Editor{"Editor", T::Text, 0, "xdg-open"};
// "Logordner": a folder several computers share (a synced one); each writes only its own
// "kalotrix-<ComputerName>.YYYY" there and reading merges them all. Empty: the local log.
inline constexpr SettingKey LogFolder{"LogFolder", T::Text, 0, ""};
inline constexpr SettingKey ComputerName{"ComputerName", T::Text, 0, ""}; // empty: from the host name
// The sync services' conflict copies already named in a notice, separated by "/".
inline constexpr SettingKey LogFolderNoticed{"LogFolderNoticed", T::Text, 0, ""};
// The days the writer kept in the local log while the shared folder was away
// ("dd.MM.yyyy/…"), carried into the folder once it is back.
inline constexpr SettingKey LogFolderKeptDays{"LogFolderKeptDays", T::Text, 0, ""};

// The clock window and its switches
inline constexpr SettingKey MainLeft{"MainLeft", T::Int32, 0}; // twips; missing = keep the place
inline constexpr SettingKey MainTop{"MainTop", T::Int32, 0};
inline constexpr SettingKey FormVisible{"FormVisible", T::Bool, 1};
inline constexpr SettingKey OnTop{"OnTop", T::Int32, 0};                     // exactly 1 = on
inline constexpr SettingKey Cube{"Cube", T::Byte, 0};                        // 1 = rectangular
inline constexpr SettingKey FontColor{"FontColor", T::Int32, -2147483624LL}; // the tooltip background colour
inline constexpr SettingKey NoFlash{"NoFlash", T::Byte, 0};
inline constexpr SettingKey Meldung{"Meldung", T::Byte, 0};
inline constexpr SettingKey MessageTime{"MessageTime", T::Text, 0, ""}; // seconds; not a number = 60
inline constexpr SettingKey Signal{"Signal", T::Byte, 0};
inline constexpr SettingKey AlarmEnabled{"AlarmEnabled", T::Byte, 0};
inline constexpr SettingKey AlarmStunden{"AlarmStunden", T::Range, 0, "", 0, 23};
inline constexpr SettingKey AlarmMinuten{"AlarmMinuten", T::Range, 0, "", 0, 59};
inline constexpr SettingKey DesktopWP{"DesktopWP", T::Byte, 0};
inline constexpr SettingKey Homepage{"Homepage", T::Text, 0, "https://www.kalotrix.de/"};

// The clock's skin and the wallpaper at the end of work (the switch is DesktopWP)
inline constexpr SettingKey Wallpaper{"Wallpaper", T::Int16, 1};            // skin slot 1..9; negative = none
inline constexpr SettingKey ChangeWallpaper{"ChangeWallpaper", T::Byte, 0}; // the next skin at every start
// The desktop's own wallpaper from before ours, kept until it has been put back.
inline constexpr SettingKey DesktopWPPrevious{"DesktopWPPrevious", T::Text, 0, ""};

// Start-up
inline constexpr SettingKey FirstStart{"FirstStart", T::Byte, 1};
inline constexpr SettingKey ErrorCheck{"ErrorCheck", T::Int32, 1}; // 0 while running

// Updates
inline constexpr SettingKey UpdatePath{"UpdatePath", T::Text, 0, ""}; // folder of the local update
inline constexpr SettingKey AutoUpdate{"AutoUpdate", T::Byte, 0};
inline constexpr SettingKey AutoInternetUpdate{"AutoInternetUpdate", T::Byte, 0};
inline constexpr SettingKey UpdateVersion{"UpdateVersion", T::Text, 0, ""}; // the local version last offered
// The local folder's files (names, times, sizes) whose update failed its checks:
// not copied again until they change.
inline constexpr SettingKey LocalUpdateRefused{"LocalUpdateRefused", T::Text, 0, ""};
// Ed25519 key (base64) that update archives and local folders are signed with;
// empty refuses every update. A release build may bring its publisher's key
// as the default (CMake option KALOTRIX_UPDATE_PUBLIC_KEY).
#ifndef KALOTRIX_UPDATE_PUBLIC_KEY
#define KALOTRIX_UPDATE_PUBLIC_KEY ""
#endif
inline constexpr SettingKey UpdatePublicKey{"UpdatePublicKey", T::Text, 0, KALOTRIX_UPDATE_PUBLIC_KEY};
// The server's Update.zip is encrypted with it; the signature is what protects it.
inline constexpr SettingKey ArchivePassword{"ArchivePassword", T::Text, 0, "kT4+wZ9!q"};
// Base address of the update server (http or https); empty: no server.
inline constexpr SettingKey UpdateServer{"UpdateServer", T::Text, 0, ""};
inline constexpr SettingKey ShowUpdateError{"ShowUpdateError", T::Byte, 0}; // 1: a failed check is shown

// Settings that hold several items. A hand-written INI line of them may be unquoted:
// QSettings then reads "a,b" as a list and cuts "a;b" at the ';' as a comment, so the
// store reads them in both forms.
inline constexpr const SettingKey* ListKeys[] = {&PlanHistory, &MunicipalHolidays, &ExtraHolidays,
                                                 &RemovedHolidays};

} // namespace SettingsKeys
