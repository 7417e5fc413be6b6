#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The open dialog for a picture ("Hintergrundbild öffnen"), for the skins and
// the wallpaper at the end of work. It starts in the data folder.
class PictureDialog
{
public:
    // The chosen file's path, or empty when cancelled.
    static QString OpenDesktopWP(QWidget* owner, const QString& dataDir);
    // The file types, the first one chosen at first. File dialogs on Linux
    // match case-sensitively, so every pattern comes in both cases.
    static QStringList filters();
};
