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
        if (!defaultSuffix.isEmpty() && QFileInfo(choice.path).suffix().isEmpty())
            choice.path += u'.' + defaultSuffix;
        if (!QFileInfo::exists(choice.path) ||
            askYesNo(owner, overwriteQuestion(choice.path), Icon::Warning) == Answer::Yes)
            return choice;
        proposal = choice.path;
    }
}

QString AnalysisDialogs::overwriteQuestion(const QString& path)
{
    return QFileInfo(path).fileName() +
           QStringLiteral(" ist bereits vorhanden.\r\nMöchten Sie sie ersetzen?");
}
