/*
 * Asks for one existing picture in a modal file dialog and returns its path, without looking into
 * the file itself.
 */
#include "gallery/PictureDialog.h"

#include <QFileDialog>

QStringList PictureDialog::filters()
{
    return {QStringLiteral("Alle unterstützten Grafiken (*.bmp *.gif *.jpg *.jpeg *.BMP *.GIF *.JPG *.JPEG)"),
            QStringLiteral("Windows Bitmap (*.bmp *.BMP)"),
            QStringLiteral("JPEG (*.jpg *.jpeg *.JPG *.JPEG)"),
            QStringLiteral("CompuServe Graphics Interchange (*.gif *.GIF)")};
}

QString PictureDialog::OpenDesktopWP(QWidget* owner, const QString& dataDir)
{
    QFileDialog dialog(owner, QStringLiteral("Hintergrundbild öffnen"), dataDir);
    dialog.setObjectName(QStringLiteral("OpenDesktopWP"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters());
    // Taken from the same list, since the preselected filter has to match one of the entries
    // exactly.
    dialog.selectNameFilter(filters().front());
    // Cancelling and an empty selection both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}
