#pragma once

#include <QString>
#include <QStringList>

// The program's own example skins, in the folder "Beispiel-Skins" of the data
// folder, where the open dialog starts: ready to be put into a gallery slot.
class ExampleSkins
{
public:
    static QString folderName() { return QStringLiteral("Beispiel-Skins"); }
    // The examples' file names, as shipped.
    static QStringList names();
    // The examples as shipped, from the program's resources.
    static QString resourcePath(const QString& name);
    // Writes the examples into the folder, each only where no file of that
    // name is there. True when all of them are there afterwards.
    static bool installIfMissing(const QString& dataDir);
};
