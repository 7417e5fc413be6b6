#pragma once

#include "timelog/SharedLogFolder.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class AnalysisDialogs;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Fehlerhafte Arbeitszeiten gefunden": the days whose logged working time
// differs from their begin and end, and the offer to save the corrected log.
class FrmFehler : public QDialog
{
    Q_OBJECT
public:
    struct Contents
    {
        QString errorText;       // one line per day, CR LF between them
        QByteArray CorrectedLog; // without its final line end
        QString logFile;         // the file that was checked: its name is proposed
        QString dataDir;         // where the save dialog starts
        SharedLogFolder shared = {}; // a save into it keeps lock and backup at home
    };

    FrmFehler(AnalysisDialogs& dialogs, Contents contents, bool onTop, QWidget* owner);

    QPlainTextEdit* errorText() const { return m_txtFehler; }
    QPushButton* cmdFix() const { return m_cmdFix; }
    QPushButton* cmdExit() const { return m_cmdExit; }

    // "&Korrigieren": saves the corrected log through the save dialog. A
    // cancelled dialog or a failed write keeps this window open.
    void CmdFixClick();

signals:
    // The corrected log was saved there; the window closes.
    void corrected(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AnalysisDialogs& m_dialogs;
    Contents m_contents;
    QLabel* m_lblFehler;
    QPlainTextEdit* m_txtFehler;
    QLabel* m_label1;
    QPushButton* m_cmdFix;
    QPushButton* m_cmdExit;
};
