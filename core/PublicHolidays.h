#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The statutory public holidays of the German states, computed from the
// states' holiday laws (Easter by the Gregorian computus), with each rule
// bounded by the years it was in force. Days that are holidays only in some
// municipalities are left out unless asked for.
namespace PublicHolidays {

struct Holiday
{
    QDate date;
    QString name;
    bool municipal = false; // only in some municipalities of the state

    bool operator==(const Holiday&) const = default;
};

// The days a user may add as municipal holidays.
enum Municipal : unsigned
{
    NoMunicipal = 0,
    MariaeHimmelfahrt = 1, // BY
    Fronleichnam = 2,      // SN, TH
    Friedensfest = 4,      // BY (Augsburg)
    AllMunicipal = 7
};

// "BW", "BY", ... "TH" in the order of the settings' list.
QStringList states();
bool isState(const QString& code);
QString stateName(const QString& code);

// Easter Sunday of `year` (Gregorian).
QDate easterSunday(int year);
// The holidays of `state` in `year`, in date order; empty for an unknown state.
QList<Holiday> of(int year, const QString& state, unsigned municipal = NoMunicipal);
// The municipal days that exist in `state` at all.
unsigned municipalOf(const QString& state);
// The setting's words ("mariae-himmelfahrt,fronleichnam,friedensfest") as flags and back.
unsigned parseMunicipal(const QString& text, QStringList* unknown = nullptr);
QString municipalText(unsigned municipal);
QString municipalName(Municipal day);

} // namespace PublicHolidays
