/*
 * Puts one chart under a list of views, with buttons that save or print what is shown. New data
 * goes to the chart first, because the steps after it, rebuilding the view list and switching the
 * buttons, read it back from there. The item data of the view list decides which view counts; the
 * chart's own view is set from it, except when the list is first filled. Saving and printing take
 * the data from the chart and the view from the list, and show a failure through the dialogs of
 * the services.
 */
#include "analysiswindow/FrmDiagramm.h"

#include "analysiswindow/AnalysisDialogs.h"
#include "analysiswindow/AnalysisFonts.h"
#include "analysiswindow/ChartWidget.h"
#include "chart/ChartRenderer.h"
#include "platform/AppPaths.h"
#include "timelog/AtomicFile.h"
#include "widgets/ProgramIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

FrmDiagramm::FrmDiagramm(const Services& services, QWidget* owner)
    : QWidget(owner, Qt::Window), m_s(services), m_chart(new ChartWidget(this)),
      m_comboAnsicht(new QComboBox(this)),
      m_checkDrucken(new QCheckBox(QStringLiteral("Diagramm drucken"), this)),
      m_cmdPng(new QPushButton(QStringLiteral("Als PNG speichern..."), this)),
      m_cmdSvg(new QPushButton(QStringLiteral("Als SVG speichern..."), this)),
      m_cmdPrint(new QPushButton(QStringLiteral("Drucken..."), this))
{
    setObjectName(QStringLiteral("FrmDiagramm"));
    // Closing destroys the window, so a pointer kept outside has to notice that, as a QPointer
    // does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kalotrix Diagramm"));
    setWindowIcon(ProgramIcon::icon());
    setFont(AnalysisFonts::window());
    m_comboAnsicht->setObjectName(QStringLiteral("ComboAnsicht"));
    m_checkDrucken->setObjectName(QStringLiteral("CheckDrucken"));
    m_checkDrucken->setToolTip(
        QStringLiteral("Der gedruckte Bericht und seine PDF-Datei erhalten die Stunden je Woche auf einer "
                       "eigenen Seite"));
    m_cmdPng->setObjectName(QStringLiteral("CmdPng"));
    m_cmdSvg->setObjectName(QStringLiteral("CmdSvg"));
    m_cmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    m_cmdPrint->setToolTip(QStringLiteral("Auf dem Drucker der Analyse drucken"));
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("CmdClose"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ansicht:"), this));
    top->addWidget(m_comboAnsicht, 1);
    top->addStretch(1);
    top->addWidget(m_checkDrucken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdPng);
    buttons->addWidget(m_cmdSvg);
    buttons->addWidget(m_cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);

    fillViews();
    // The signal activated comes only from a choice by the user. Changes made in code, as in
    // fillViews and setView, do not raise it, so both set the chart's view themselves.
    connect(m_comboAnsicht, &QComboBox::activated, this, [this] { m_chart->setView(view()); });
    connect(m_checkDrucken, &QCheckBox::toggled, this, &FrmDiagramm::printWithReportChanged);
    connect(m_cmdPng, &QPushButton::clicked, this, [this] { CmdSaveClick(ChartExport::Format::Png); });
    connect(m_cmdSvg, &QPushButton::clicked, this, [this] { CmdSaveClick(ChartExport::Format::Svg); });
    connect(m_cmdPrint, &QPushButton::clicked, this, &FrmDiagramm::CmdPrintClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(ChartExport::DefaultSize + QSize(20, 80));
    enableCommands();
}

void FrmDiagramm::fillViews()
{
    // While the list is still empty, view() would turn an invalid item into 0, so the first
    // filling starts from the chart's own view. Later fillings keep the user's choice, which has
    // to be read before clear() drops it.
    const ChartView current = m_comboAnsicht->count() > 0 ? view() : m_chart->view();
    m_comboAnsicht->clear();
    QList<ChartView> views = {ChartView::WeekHours, ChartView::StartEnd};
    // The balance only while it is kept.
    if (m_chart->data().flexTime)
        views.append(ChartView::Balance);
    for (ChartView v : views)
        m_comboAnsicht->addItem(ChartRenderer::title(v), int(v));
    // Gives -1 when the balance was shown and is no longer offered; the lower bound of 0 then
    // selects the first entry, the hours per week.
    const int index = m_comboAnsicht->findData(int(current));
    m_comboAnsicht->setCurrentIndex(std::max(0, index));
    m_chart->setView(view());
}

void FrmDiagramm::enableCommands()
{
    const bool any = !m_chart->data().isEmpty();
    m_cmdPng->setEnabled(any);
    m_cmdSvg->setEnabled(any);
    // Printing needs a chart with data, a printer reported through setPrintEnabled and a print
    // function; calling an empty std::function would throw.
    m_cmdPrint->setEnabled(any && m_printEnabled && bool(m_s.print));
}

void FrmDiagramm::setData(const ChartData& data)
{
    m_chart->setData(data);
    fillViews();
    enableCommands();
}

void FrmDiagramm::setView(ChartView view)
{
    // A view that is not in the list, such as the balance while it is not kept, leaves both list
    // and chart as they were.
    const int index = m_comboAnsicht->findData(int(view));
    if (index < 0)
        return;
    m_comboAnsicht->setCurrentIndex(index);
    m_chart->setView(view);
}

ChartView FrmDiagramm::view() const
{
    return ChartView(m_comboAnsicht->currentData().toInt());
}

void FrmDiagramm::setPrintWithReport(bool on)
{
    // A changed state raises toggled and so printWithReportChanged, just as a click does; setting
    // the same state again raises nothing.
    m_checkDrucken->setChecked(on);
}

void FrmDiagramm::setPrintEnabled(bool on)
{
    // Kept in a member because each later setData switches the buttons anew and must still know
    // it.
    m_printEnabled = on;
    enableCommands();
}

void FrmDiagramm::CmdSaveClick(ChartExport::Format format)
{
    if (m_chart->data().isEmpty())
        return;
    const bool png = format == ChartExport::Format::Png;
    const QString suffix = png ? QStringLiteral("png") : QStringLiteral("svg");
    const AnalysisDialogs::SaveChoice choice = m_s.dialogs.saveFileAskingOverwrite(
        this, QStringLiteral("Diagramm speichern"),
        AppPaths::join(m_s.dataDir, QStringLiteral("Diagramm.") + suffix),
        {png ? QStringLiteral("PNG-Bilder (*.png)") : QStringLiteral("SVG-Grafiken (*.svg)")}, suffix);
    if (choice.path.isEmpty())
        return;
    // The picture as the window shows it.
    const QSize size = m_chart->width() >= 240 ? m_chart->size() : ChartExport::DefaultSize;
    // Used for two cases: the file never got as far as being written, or its content was complete
    // but it could not be put in place.
    const Outcome cannot = Outcome::failed(QStringLiteral("Die Datei '") + choice.path +
                                           QStringLiteral("' konnte nicht geschrieben werden."));
    // Starts as the failure, so that it is also reported when the function below is never called.
    Outcome written = cannot;
    const bool replaced = AtomicFile::writeWith(choice.path, [&](QIODevice& file) {
        written = ChartExport::write(file, format, m_chart->data(), view(), size);
        return written.isDone();
    });
    // Only a finished export is turned into the general failure; an error from the export itself
    // keeps its own message.
    if (written.isDone() && !replaced)
        written = cannot;
    if (written.isFailed())
        m_s.dialogs.inform(this, written.message, AnalysisDialogs::Icon::Warning);
}

void FrmDiagramm::CmdPrintClick()
{
    // The button's state carries the conditions of enableCommands, so a direct call cannot reach
    // an empty print function either.
    if (!m_cmdPrint->isEnabled())
        return;
    const Outcome printed = m_s.print(m_chart->data(), view());
    if (printed.isFailed())
        m_s.dialogs.inform(this, printed.message, AnalysisDialogs::Icon::Warning);
}
