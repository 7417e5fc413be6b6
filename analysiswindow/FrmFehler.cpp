/*
 * Shows the faulty days in a fixed-size, application-modal dialog and writes the corrected log
 * where the user chooses. The constructor builds the controls and then places them by hand from
 * twips, stretching for the heights the font really needs. CmdFixClick asks for a path, saves
 * through WorkTimeCheck and, only on success, emits corrected and accepts; cancelling and failure
 * return early with the dialog still open.
 */
#include "analysiswindow/FrmFehler.h"

#include "analysis/AnalysisTexts.h"
#include "analysis/WorkTimeCheck.h"
#include "analysiswindow/AnalysisDialogs.h"
#include "analysiswindow/AnalysisFonts.h"
#include "platform/AppPaths.h"
#include "platform/gui/WindowHints.h"
#include "widgets/ProgramIcon.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Twips per pixel at 96 dpi: 1440 / 96 = 15.
constexpr int kTwips = 15;

// Integer division drops fractions: 1260 twips become 84 pixels, 1158 become 77.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

} // namespace

// The label's text reads m_contents, not the moved-from parameter; this works because m_contents
// is declared, and so initialised, before the controls.
FrmFehler::FrmFehler(AnalysisDialogs& dialogs, Contents contents, bool onTop, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs), m_contents(std::move(contents)),
      m_lblFehler(
          new QLabel(QStringLiteral("Die in der Tabelle aufgeführten Daten sind fehlerhaft. Sie können "
                                    "die Arbeitszeiten korrigieren, indem Sie die Taste 'Korrigieren' "
                                    "betätigen und die neue Logdatei ") +
                         AnalysisTexts::dataFolder(m_contents.dataDir) +
                         QStringLiteral(" speichern. Tage mit Ende vor Beginn bleiben unverändert."),
                     this)),
      m_txtFehler(new QPlainTextEdit(this)),
      m_label1(new QLabel(
          QStringLiteral("Hinweis: Die korrekten Werte finden Sie jeweils am Ende jeder Zeile."), this)),
      m_cmdFix(new QPushButton(QStringLiteral("&Korrigieren"), this)),
      m_cmdExit(new QPushButton(QStringLiteral("&Abbrechen"), this))
{
    setObjectName(QStringLiteral("FrmFehler"));
    setWindowTitle(QStringLiteral("Fehlerhafte Arbeitszeiten gefunden"));
    setWindowIcon(ProgramIcon::icon());
    setFont(AnalysisFonts::window());
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // The clock may own the analysis without a window of its own yet (hidden in the
    // tray); only application modality keeps it from input as well.
    setWindowModality(Qt::ApplicationModal);

    m_lblFehler->setObjectName(QStringLiteral("LblFehler"));
    m_lblFehler->setWordWrap(true);
    m_lblFehler->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_txtFehler->setObjectName(QStringLiteral("TxtFehler"));
    m_txtFehler->setReadOnly(true);
    m_txtFehler->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtFehler->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtFehler->setFont(AnalysisFonts::table());
    // replace() edits in place, so it works on a copy and m_contents keeps its CR LF.
    m_txtFehler->setPlainText(
        QString(m_contents.errorText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_cmdFix->setObjectName(QStringLiteral("CmdFix"));
    m_cmdFix->setToolTip(QStringLiteral("Korrigierte Logdatei speichern"));
    m_cmdFix->setAutoDefault(false);
    m_cmdExit->setObjectName(QStringLiteral("CmdExit"));
    m_cmdExit->setToolTip(QStringLiteral("Dialog schließen"));
    m_cmdExit->setAutoDefault(false);

    // The texts take what the font needs; what lies below them moves down.
    const QRect lbl = twips(90, 90, 5550, 600);
    // Example: 600 twips plan 40 pixels; if the text needs 52 at a width of 370, shift is 12 and
    // everything below moves down by 12.
    const int lblHeight = std::max(lbl.height(), m_lblFehler->heightForWidth(lbl.width()));
    const int shift = lblHeight - lbl.height();
    m_lblFehler->setGeometry(lbl.adjusted(0, 0, 0, shift));
    m_txtFehler->setGeometry(twips(90, 765, 5550, 1260).translated(0, shift));
    const QRect label1 = twips(90, 2070, 5550, 240).translated(0, shift);
    const int label1Height = std::max(label1.height(), m_label1->sizeHint().height());
    // Adds the hint line's own growth, so the buttons move down by both.
    const int shift2 = shift + label1Height - label1.height();
    m_label1->setGeometry(label1.adjusted(0, 0, 0, label1Height - label1.height()));
    const int buttonHeight = std::max(330 / kTwips, m_cmdFix->sizeHint().height());
    QRect fix = twips(3240, 2385, 1158, 330).translated(0, shift2);
    fix.setHeight(buttonHeight);
    m_cmdFix->setGeometry(fix);
    QRect exit = twips(4500, 2385, 1158, 330).translated(0, shift2);
    exit.setHeight(buttonHeight);
    m_cmdExit->setGeometry(exit);
    // bottom() is the last row inside the rectangle, hence the + 1; 6 pixels stay free below the
    // buttons. With nothing stretched and buttons 22 high, 159 + 22 + 6 = 187, and the planned 188
    // wins.
    setFixedSize(5745 / kTwips, std::max(2820 / kTwips + shift2, exit.bottom() + 1 + 6));

    connect(m_cmdFix, &QPushButton::clicked, this, &FrmFehler::CmdFixClick);
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmFehler::CmdFixClick()
{
    // The corrected file's own name, and a filter of exactly that name: a save dialog
    // swaps the proposed name's suffix for the filter's, and "20??" is no name to write.
    const QFileInfo log(m_contents.logFile);
    // An absolute log path is proposed as it is; of a relative one only the file name is kept and
    // put in the data folder.
    const QString proposal =
        log.isAbsolute() ? log.filePath() : AppPaths::join(m_contents.dataDir, log.fileName());
    // No default suffix is passed, so a name typed without one is not extended by the overwrite
    // loop.
    const AnalysisDialogs::SaveChoice choice = m_dialogs.saveFileAskingOverwrite(
        this, QStringLiteral("Logdatei speichern"), proposal,
        {QStringLiteral("Kalotrix Logdatei (%1)").arg(log.fileName()), QStringLiteral("Alle Dateien (*)")});
    if (choice.path.isEmpty())
        return;
    const Outcome saved = WorkTimeCheck::save(choice.path, m_contents.CorrectedLog, m_contents.shared);
    // The choice is not lost for good: after the message the user can press the button again and
    // pick another place.
    if (!saved.isDone()) {
        m_dialogs.inform(this, saved.message, AnalysisDialogs::Icon::Warning);
        return;
    }
    // Emitted before accept(), while the dialog and its contents still exist.
    emit corrected(choice.path);
    accept();
}

void FrmFehler::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    WindowHints::keepOffTaskbar(this);
}
