/*
 * Opens the absence calendar for the folder of the analysed log, and writes the sheet of one month
 * as PDF or CSV. For the sheet, the month is asked first and the target file second; only then are
 * the rules and the records read, so cancelling either dialog ends the command before that work.
 * The records span the years from the start of the flextime account to the end of the sheet's
 * year, since the balance carried into the month depends on them.
 */
#include "analysis/FlexBalance.h"
#include "analysis/MonthSheet.h"
#include "analysiswindow/FrmStatistik.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/WorkdayState.h"
#include "dialogs/FrmAbwesenheiten.h"
#include "platform/AppPaths.h"
#include "report/MonthSheetPrinter.h"
#include "timelog/AtomicFile.h"
#include "timelog/SharedLogFolder.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>

void FrmStatistik::MnuAbwesenheitenClick()
{
    // The QPointer turns null when the window deletes itself on closing, so a later click creates
    // a new one.
    if (m_frmAbwesenheiten) {
        m_frmAbwesenheiten->raise();
        m_frmAbwesenheiten->activateWindow();
        return;
    }
    // The absences lie beside the log shown here.
    const QString log = m_s.state.AnalysisLogFile;
    const QString folder = log.isEmpty() ? m_s.dataDir : QFileInfo(log).absolutePath();
    auto* window = new FrmAbwesenheiten(m_s.settings, m_s.clock, folder, this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_frmAbwesenheiten = window;
    window->show();
}

void FrmStatistik::MnuMonatsuebersichtClick()
{
    const QString log = m_s.state.AnalysisLogFile;
    if (log.isEmpty() || !QFileInfo(log).isFile())
        return;
    const QDate today = m_s.clock.today();
    // The four digits must end the whole path: "log2023" gives 2023, while "log2023.txt" does not
    // match and falls back to the current year.
    const QRegularExpressionMatch yearInName = QRegularExpression(QStringLiteral("(\\d{4})$")).match(log);
    const int logYear = yearInName.hasMatch() ? yearInName.captured(1).toInt() : today.year();
    // For a log of another year December is proposed: 2023 opened in 2024 gives "12.2023".
    const int proposedMonth = logYear == today.year() ? today.month() : 12;
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Monatsübersicht"), QStringLiteral("Monat (MM.JJJJ):"), QLineEdit::Normal,
        GermanCalendar::twoDigits(proposedMonth) + u'.' + QString::number(logYear), &ok);
    if (!ok)
        return;
    // Text that is no number, or a missing part, becomes 0 and fails the range check; "03.2024.1"
    // has three parts and is refused by the count.
    const QStringList parts = text.trimmed().split(u'.');
    const int month = parts.value(0).toInt();
    const int year = parts.value(1).toInt();
    if (parts.size() != 2 || month < 1 || month > 12 || year < 1583 || year > 9999) {
        warn(QStringLiteral("'%1' ist kein Monat MM.JJJJ.").arg(text));
        return;
    }
    // A log of the shared folder: every computer's records; the absences stay at home.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_s.settings, m_s.dataDir);
    const bool merged = shared.isOn() && shared.yearOf(log) != 0;
    const QString folder = merged ? m_s.dataDir : QFileInfo(log).absolutePath();
    const QString proposal = AppPaths::join(
        m_s.dataDir, QStringLiteral("monat-%1-%2.pdf").arg(year).arg(GermanCalendar::twoDigits(month)));
    const AnalysisDialogs::SaveChoice choice = m_dialogs->saveFileAskingOverwrite(
        this, QStringLiteral("Monatsübersicht speichern"), proposal,
        {QStringLiteral("PDF-Dateien (*.pdf)"), QStringLiteral("CSV (Durch Komma getrennt) (*.csv)"),
         QStringLiteral("CSV (Durch Semikolon getrennt) (*.csv)")},
        QStringLiteral("pdf"));
    // The window may have been closed while the dialog was open.
    if (choice.path.isEmpty() || m_closing)
        return;

    QStringList warnings;
    const MonthSheet::Rules rules = MonthSheet::read(m_s.settings, folder, year, &warnings);
    // The carry reads every earlier year of the account, without asking.
    const QDate accountStart(FlexBalance::firstYear(folder, rules.balance.from, year), 1, 1);
    QStringList files = FlexBalance::yearFiles(folder, accountStart, QDate(year, 12, 31));
    // The analysed log counts even when the search by year does not find it; the check keeps it
    // from being counted twice.
    if (!files.contains(log))
        files.append(log);
    const MonthSheet sheet =
        merged ? MonthSheet::compute(shared.yearRecords(accountStart, QDate(year, 12, 31)), year, month, rules,
                                     m_s.clock)
               : MonthSheet::compute(files, year, month, rules, m_s.clock);
    // The ending of the name decides between PDF and CSV; the chosen file type only sets the
    // separator, a semicolon for the third entry and a comma otherwise.
    const bool pdf = choice.path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    const QChar separator = choice.filterIndex == 2 ? u';' : u',';
    const QDateTime now = m_s.clock.now();
    const Outcome cannot = Outcome::failed(QStringLiteral("Die Datei '") + choice.path +
                                           QStringLiteral("' konnte nicht geschrieben werden."));
    Outcome written = cannot;
    const bool replaced = AtomicFile::writeWith(choice.path, [&](QIODevice& file) {
        written = pdf ? MonthSheetPrinter::writePdf(file, sheet, now) : sheet.writeCsv(file, separator, now);
        return written.isDone();
    });
    // The sheet was complete, but the file could not be put in place.
    if (written.isDone() && !replaced)
        written = cannot;
    // Notes from reading and computing appear only after a successful save; a failure is shown
    // alone.
    if (written.isFailed())
        warn(written.message);
    else if (!(warnings + sheet.problems).isEmpty())
        warn((warnings + sheet.problems).join(QStringLiteral("\r\n")));
}
