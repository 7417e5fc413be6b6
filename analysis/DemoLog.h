#pragma once

#include <QByteArray>
#include <QString>

// The demonstration log "kalotrix.test": half a year of made-up working days
// with something for every command of the analysis to show.
class DemoLog
{
public:
    static QString fileName() { return QStringLiteral("kalotrix.test"); }
    static QByteArray content();
    // Copies the log into the data folder unless a file of that name is there.
    // True when the file is there afterwards.
    static bool installIfMissing(const QString& dataDir);
};
