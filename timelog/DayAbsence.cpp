/*
 * Maps the kinds of absence to their names and back; parseKind compares against kindName, so each
 * spelling stands in one place.
 */
#include "timelog/DayAbsence.h"

QString DayAbsence::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Urlaub:
        return QStringLiteral("Urlaub");
    case Kind::Krank:
        return QStringLiteral("Krank");
    case Kind::Gleittag:
        return QStringLiteral("Gleittag");
    case Kind::Sonstiges:
        return QStringLiteral("Sonstiges");
    }
    return {};
}

std::optional<DayAbsence::Kind> DayAbsence::parseKind(const QString& text)
{
    // A new kind must join this list as well as the switch, or its name would not read back.
    for (Kind kind : {Kind::Urlaub, Kind::Krank, Kind::Gleittag, Kind::Sonstiges}) {
        if (text.trimmed().compare(kindName(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

QString DayAbsence::text() const
{
    return half ? kindName(kind) + QStringLiteral(" (halber Tag)") : kindName(kind);
}
