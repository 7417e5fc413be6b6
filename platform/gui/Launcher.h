#pragma once

#include <QString>

class QWidget;

// Starting things outside the program: the German help pages in the browser at
// a topic (10 clock window, 21 working-hours editor, 22 wizard, 23 skins,
// 24 alarm, 25 advanced settings, 30 analysis), a web page, and the user's editor.
namespace Launcher {

// The folder of the installed help pages, or empty when none is found.
QString helpFolder();
QString helpTopicPath(int topic);
// False when the page does not exist or no browser could open it.
bool openHelp(int topic);
// openHelp, and when that fails a message that says so and where the page lies.
void showHelp(int topic, QWidget* owner);
QString helpFailedText(const QString& page);
bool openUrl(const QString& url);
// The program itself with the file as its only argument, detached: no shell
// sees either. False when it could not be started.
bool startEditor(const QString& program, const QString& file);

} // namespace Launcher
