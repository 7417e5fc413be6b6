/*
 * Takes the running version from build-time macros and formats versions as text.
 */
#include "update/ProgramVersion.h"

ProgramVersion ProgramVersion::current()
{
    return {KALOTRIX_VERSION_MAJOR, KALOTRIX_VERSION_MINOR, KALOTRIX_VERSION_PATCH};
}

QString ProgramVersion::text() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}
