#pragma once

#include <QString>

// The German help pages, opened in the browser at a topic: 10 clock window,
// 21 working-hours editor, 22 wizard, 23 skins, 24 alarm, 30 analysis.
namespace HelpService {

// The folder of the installed pages, or empty when none is found.
QString helpFolder();
QString topicPath(int topic);
// False when the page does not exist or no browser could open it.
bool openTopic(int topic);

} // namespace HelpService
