#pragma once

#include <optional>
#include <QDate>
#include <QString>

// A day away from work as the absence file keeps it: its kind, whole or half.
struct DayAbsence
{
    enum class Kind
    {
        Urlaub,
        Krank,
        Gleittag, // a flextime day: the target stays, nothing is worked
        Sonstiges
    };

    QDate date;
    Kind kind = Kind::Urlaub;
    bool half = false;

    // "Urlaub", "Krank", "Gleittag", "Sonstiges".
    static QString kindName(Kind kind);
    // The name in any case ("urlaub"); nothing for another word.
    static std::optional<Kind> parseKind(const QString& text);
    // "Urlaub" or "Urlaub (halber Tag)".
    QString text() const;

    bool operator==(const DayAbsence&) const = default;
};
