/*
 * Finds the installed help pages and opens them, web addresses and an editor through the desktop
 * or as a detached process. The help functions build on each other: folder, page path, opening,
 * and finally a message when opening failed. An empty string stands for "not found" along that
 * chain.
 */
#include "platform/gui/Launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace Launcher {

QString helpFolder()
{
    const QString bin = QCoreApplication::applicationDirPath();
    // Installed beside the program (the build tree has the same layout), or in the system's data folder.
    const QStringList candidates = {bin + QStringLiteral("/../share/kalotrix/help"),
                                    QStringLiteral(KALOTRIX_DATADIR "/help")};
    // The first folder holding topic-10.html wins. With the program in /opt/k/bin the first
    // candidate becomes /opt/k/share/kalotrix/help once cleaned.
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c + QStringLiteral("/topic-10.html")))
            return QDir::cleanPath(c);
    }
    return {};
}

QString helpTopicPath(int topic)
{
    const QString folder = helpFolder();
    if (folder.isEmpty())
        return {};
    const QString page = folder + QStringLiteral("/topic-%1.html").arg(topic);
    // Topic 21 gives topic-21.html; a page that does not exist gives an empty path, which
    // openHelp() and helpFailedText() test for.
    return QFileInfo::exists(page) ? page : QString();
}

bool openHelp(int topic)
{
    const QString page = helpTopicPath(topic);
    // True means the request was handed to the desktop, not that the page is on the screen.
    return !page.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

QString helpFailedText(const QString& page)
{
    if (page.isEmpty())
        return QStringLiteral("Die Hilfeseiten von Kalotrix wurden nicht gefunden. Bitte installieren Sie "
                              "Kalotrix neu.");
    return QStringLiteral("Die Hilfe ließ sich nicht öffnen: Es ist kein Browser eingerichtet, oder "
                          "xdg-open fehlt.\n\nSie finden die Hilfeseite hier:\n") +
           page;
}

void showHelp(int topic, QWidget* owner)
{
    if (openHelp(topic))
        return;
    // The path is looked up again because it picks the text: empty asks for a new installation,
    // otherwise the browser is at fault and the path is shown.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kalotrix"),
                    helpFailedText(helpTopicPath(topic)), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // Lets the user copy the path out of the message.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

bool openUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

bool startEditor(const QString& program, const QString& file)
{
    // The list holds one argument, so a file name with blanks stays whole. The program is taken as
    // a whole too: options written behind its name would count as part of it.
    return QProcess::startDetached(program, {file});
}

} // namespace Launcher
