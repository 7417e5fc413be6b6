/*
 * Builds each question, notice and file dialog on the stack, runs it modally for the given owner
 * and turns the outcome into a plain value. Cancelling gives an answer too: No for a question, an
 * empty path for opening a file, an empty choice for saving. Message texts pass through
 * displayText, and both file dialogs take their labels from germanLabels. saveFile also reports
 * the chosen file type as an index into the caller's list, found by filterIndex.
 */
#include "analysiswindow/QtAnalysisDialogs.h"

#include "platform/gui/QtMessageService.h"

#include <algorithm>
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

namespace {

void germanLabels(QFileDialog& dialog, const QString& accept)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    // The file types by their names, as the patterns mean little to most people.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
}

} // namespace

// The order matters: the two-character breaks go first, since replacing lone CRs at the start
// would turn one CR LF into two line breaks. "a CR LF b LF CR c CR d" ends as four lines without a
// blank one between them.
QString QtAnalysisDialogs::displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

AnalysisDialogs::Answer QtAnalysisDialogs::askYesNo(QWidget* owner, const QString& text, Icon icon)
{
    QMessageBox box(QtMessageService::boxIcon(icon), QStringLiteral("Kalotrix"), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    // Without this Qt guesses the format, and a text containing something like a tag could be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    // Escape and the window's close button count as No, so leaving the question never agrees to
    // it.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtAnalysisDialogs::inform(QWidget* owner, const QString& text, Icon icon)
{
    QMessageBox box(QtMessageService::boxIcon(icon), QStringLiteral("Kalotrix"), displayText(text),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtAnalysisDialogs::openFile(QWidget* owner, const QString& title, const QString& folder,
                                    const QString& filter)
{
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    germanLabels(dialog, QStringLiteral("Öffnen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

AnalysisDialogs::SaveChoice QtAnalysisDialogs::saveFile(QWidget* owner, const QString& title,
                                                        const QString& proposedPath,
                                                        const QStringList& filters)
{
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked by the caller, in German
    dialog.setNameFilters(filters);
    dialog.selectFile(proposedPath);
    germanLabels(dialog, QStringLiteral("Speichern"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), filterIndex(filters, dialog.selectedNameFilter())};
}

int QtAnalysisDialogs::filterIndex(const QStringList& filters, const QString& selected)
{
    for (int i = 0; i < filters.size(); ++i) {
        const QString& filter = filters.at(i);
        // "CSV (Durch Semikolon getrennt) (*.csv)" is named "CSV (Durch Semikolon getrennt)".
        const qsizetype pattern = filter.lastIndexOf(QStringLiteral(" ("));
        // The last " (" is the one before the pattern: in the example it is at 30, while the
        // first, at 3, would leave just "CSV". The test for more than 0 skips filters without a
        // pattern and those with no name before it. When two filters share a name, the first one
        // wins.
        if (filter == selected || (pattern > 0 && filter.endsWith(u')') && filter.left(pattern) == selected))
            return i;
    }
    return 0;
}
