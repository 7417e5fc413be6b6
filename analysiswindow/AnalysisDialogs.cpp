/*
 * Runs the save dialog in a loop until it gives a path that may be written or the user cancels,
 * and words the two messages that loop needs. The virtual saveFile, askYesNo and inform do the
 * showing, so the loop is the same for every implementation.
 */
#include "analysiswindow/AnalysisDialogs.h"

#include <QFileInfo>

AnalysisDialogs::SaveChoice AnalysisDialogs::saveFileAskingOverwrite(QWidget* owner, const QString& title,
                                                                     const QString& proposedPath,
                                                                     const QStringList& filters,
                                                                     const QString& defaultSuffix)
{
    QString proposal = proposedPath;
    for (;;) {
        SaveChoice choice = saveFile(owner, title, proposal, filters);
        if (choice.path.isEmpty())
            return choice;
        // The suffix goes on before the two checks below, so the overwrite question is about the
        // name really written: "Diagramm" with "png" is tested as "Diagramm.png".
        if (!defaultSuffix.isEmpty() && QFileInfo(choice.path).suffix().isEmpty())
            choice.path += u'.' + defaultSuffix;
        // The next round starts from the user's last name, not from the first proposal.
        proposal = choice.path;
        if (hasWildcard(choice.path)) {
            // A pattern taken over from a filter, never a name the user meant.
            inform(owner, wildcardName(choice.path), Icon::Warning);
            continue;
        }
        if (!QFileInfo::exists(choice.path) ||
            askYesNo(owner, overwriteQuestion(choice.path), Icon::Warning) == Answer::Yes)
            return choice;
    }
}

QString AnalysisDialogs::overwriteQuestion(const QString& path)
{
    return QFileInfo(path).fileName() +
           QStringLiteral(" ist bereits vorhanden.\r\nMöchten Sie sie ersetzen?");
}

bool AnalysisDialogs::hasWildcard(const QString& path)
{
    // Only the last path component counts; a folder named "a[1]" does not rule a name out.
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'*') || name.contains(u'?') || name.contains(u'[') || name.contains(u']');
}

QString AnalysisDialogs::wildcardName(const QString& path)
{
    return QStringLiteral("Der Dateiname '") + QFileInfo(path).fileName() +
           QStringLiteral("' enthält Platzhalter (* ? [ ]) und wird nicht gespeichert.\r\n"
                          "Bitte geben Sie einen Dateinamen ohne Platzhalter ein.");
}
