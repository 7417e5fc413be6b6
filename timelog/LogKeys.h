#pragma once

#include <QLatin1String>

// The keys of a day's section in the yearly log, named once for the writer,
// the reader and the repair. The reader matches them without regard to case.
namespace LogKeys {

inline constexpr QLatin1String Beginn("Beginn");
inline constexpr QLatin1String Ende("Ende");
inline constexpr QLatin1String Arbeitszeit("Arbeitszeit");
inline constexpr QLatin1String NoBreak("NoBreak");
inline constexpr QLatin1String TimeCount("TimeCount");
// Written only when absences are recorded as breaks, after the keys above.
inline constexpr QLatin1String Abwesenheit("Abwesenheit");
inline constexpr QLatin1String Pausenzeit("Pausenzeit");
// Only in a day merged from several computers: the time between their spans,
// a break already taken.
inline constexpr QLatin1String Luecke("Luecke");

} // namespace LogKeys
