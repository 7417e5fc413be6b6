#pragma once

#include <compare>
#include <QString>

// A version as the update compares it: major, minor and revision. The version
// resource's third field (build) is not part of it.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    // The running program's own version, fixed at build time.
    static ProgramVersion current();
    // "major.minor.revision", decimal without leading zeros.
    QString text() const;
    bool isNull() const { return major == 0 && minor == 0 && revision == 0; }

    auto operator<=>(const ProgramVersion&) const = default;
};
