/*
 * Walks the user through five pages that set the daily working time, the break, autostart and the
 * log, and stores the answers at the end. The constructor builds all pages at once and fills them
 * from the settings; after that the bars and check boxes hold the choices while CmdOKClick and
 * CmdWeiterClick move m_step and showStep brings up the page. Settings, autostart and log stay
 * untouched until Finish, so cancelling drops everything. WizardOpen is 1 from construction until
 * done() runs, or until destruction if it never does.
 */
#include "dialogs/FrmInput.h"

#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/PlanHistory.h"
#include "core/SettingsStore.h"
#include "core/WeekPlan.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "core/WorkingTimeText.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"
#include "dialogs/WizardPictures.h"
#include "platform/Autostart.h"
#include "platform/gui/Launcher.h"
#include "platform/gui/WindowHints.h"
#include "timelog/LogWriter.h"

#include <algorithm>
#include <array>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by step - 1, so the order has to match both the step numbers and the order in which the
// constructor adds the pages.
const std::array<QString, FrmInput::Steps> StepTitles = {
    QStringLiteral("Arbeitszeit"), QStringLiteral("Pause"), QStringLiteral("Autostart"),
    QStringLiteral("Logdatei"), QStringLiteral("Zusammenfassung")};

constexpr int PictureSize = 48;
// The width of a step's page, so that its texts wrap alike on every step.
constexpr int FrameWidth = 400;

// The total is written into the text and does not follow Steps; both have to be changed together.
QString stepCaption(int step)
{
    return QStringLiteral("Konfigurationsassistent - Schritt ") + QString::number(step) +
           QStringLiteral(" von 5");
}

QLabel* textLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Exactly four digits, hours 0..23 and minutes 0..59; anything else is no working time the wizard made.
// The wizard takes back only the four digits it writes, read as everywhere.
bool readBackup(const QString& text, int* hours, int* minutes)
{
    // Returning here leaves both outputs untouched, unlike a failure at the end, where they have
    // already been written.
    if (text.size() != 4)
        return false;
    // Comparing with '0' and '9' admits ASCII digits only; QChar::isDigit would also let digits of
    // other scripts through.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    const WorkingTimeText read = WorkingTimeText::parse(text);
    *hours = read.hours;
    *minutes = read.minutes;
    return read.usable();
}

} // namespace

// The order matters: the build methods create the bars, fields and check boxes, so the stored
// values can be filled in only after the pages exist, and showStep comes last.
FrmInput::FrmInput(const Services& services, Opening opening, QWidget* parent)
    : QDialog(parent), m_s(services), m_opening(opening), m_lblTitel(new QLabel(this)),
      m_image1(new QLabel(this)), m_frames(new QStackedWidget(this)), m_cmdWeiter(nullptr), m_cmdOK(nullptr),
      m_cmdAbbrechen(nullptr), m_mnuPopUp(this)
{
    // Set on construction, not on showing, so the mark is already there while the dialog is being
    // built.
    m_s.WizardOpen = 1;
    m_step = 1;
    setWindowTitle(QStringLiteral("Konfigurationsassistent"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button. The stay-on-top flag has to be added afterwards, because this call replaces all
    // flags.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (m_s.state.OnTop == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_lblTitel->setObjectName(QStringLiteral("LblTitel"));
    QFont titleFont = m_lblTitel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    m_lblTitel->setFont(titleFont);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setFixedSize(PictureSize, PictureSize);
    m_image1->setAlignment(Qt::AlignCenter);

    // The stack takes ownership of each page and numbers them from 0 in this order: step 1 is
    // index 0, step 5 is index 4.
    m_frames->addWidget(buildFrame1());
    m_frames->addWidget(buildFrame2());
    m_frames->addWidget(buildFrame3());
    m_frames->addWidget(buildFrame4());
    m_frames->addWidget(buildFrame5());
    m_frames->setFixedWidth(FrameWidth);

    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);

    auto* picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("PicButtons"));
    auto* buttons = new QHBoxLayout(picButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_cmdWeiter = new QPushButton(QStringLiteral("< &Zurück"), picButtons);
    m_cmdWeiter->setObjectName(QStringLiteral("CmdWeiter"));
    // The wizard opens on step 1, which has nothing before it; CmdOKClick enables the button on
    // leaving that step.
    m_cmdWeiter->setEnabled(false);
    // Created with its last-step caption so that the width measured below allows for it; the
    // caption of the first steps is set once the widths are fixed.
    m_cmdOK = new QPushButton(QStringLiteral("Fertig stellen"), picButtons);
    m_cmdOK->setObjectName(QStringLiteral("CmdOK"));
    m_cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), picButtons);
    m_cmdAbbrechen->setObjectName(QStringLiteral("CmdAbbrechen"));
    // One width for all three, wide enough for the longest caption, so nothing moves between the steps.
    int buttonWidth = 1185 / 15;
    // 1185 / 15 gives 79 pixels as the least width; a wider size hint of one of the three buttons
    // raises it for all.
    for (QPushButton* b : {m_cmdWeiter, m_cmdOK, m_cmdAbbrechen})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    for (QPushButton* b : {m_cmdWeiter, m_cmdOK, m_cmdAbbrechen}) {
        b->setFixedWidth(buttonWidth);
        // Without this, a focused button would take over the Enter key. With it, Enter goes to
        // m_cmdOK, the default button, even while one of the others has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_cmdOK->setText(QStringLiteral("&Weiter >"));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &FrmInput::CmdOKClick);
    connect(m_cmdWeiter, &QPushButton::clicked, this, &FrmInput::CmdWeiterClick);
    connect(m_cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QGridLayout;
    body->setHorizontalSpacing(14);
    body->setVerticalSpacing(8);
    body->addWidget(m_lblTitel, 0, 1);
    body->addWidget(m_image1, 1, 0, Qt::AlignTop);
    body->addWidget(m_frames, 1, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(picButtons);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 8, 10, 10);
    main->setSpacing(8);
    main->addLayout(body);
    main->addWidget(line1);
    main->addLayout(buttonRow);
    // Ties the dialog to its size hint, so the user cannot resize it and it follows its contents.
    main->setSizeConstraint(QLayout::SetFixedSize);

    m_mnuPopUp.setObjectName(QStringLiteral("MnuPopUp"));
    QAction* help = m_mnuPopUp.addAction(QStringLiteral("Hilfe"));
    help->setObjectName(QStringLiteral("MnuHilfe"));
    connect(help, &QAction::triggered, this, [this] { Launcher::showHelp(HelpTopic, this); });

    // The working time without the break, as the wizard stored it last.
    int hours = 8;
    int minutes = 0;
    // A rejected text may already have overwritten hours and minutes, so both are put back to 8:00
    // instead of relying on their initial values.
    if (!readBackup(m_s.settings.readText(SettingsKeys::WorkingTimeBackup), &hours, &minutes)) {
        hours = 8;
        minutes = 0;
    }
    m_vScroll1->setValue(hours);
    m_vScroll2->setValue(minutes);
    m_vScroll3->setValue(m_s.settings.read(SettingsKeys::Pause));
    // Writes the texts directly, so the fields are filled even if setting a bar gave no change
    // signal.
    for (auto [field, bar] : {std::pair{m_text1, m_vScroll1}, {m_text2, m_vScroll2}, {m_text3, m_vScroll3}})
        field->showValue(bar->value());
    // Autostart is proposed whatever the current entry is.
    m_checkAutoStart->setChecked(true);
    // Unlike the clock, the wizard proposes the log function when it was never chosen.
    m_checkLogFile->setChecked(m_s.settings.GetByte(SettingsKeys::LogMode, 1) != 0);
    showStep(1);
}

FrmInput::~FrmInput()
{
    // After done() the mark is already cleared, and another wizard may have set it again by the
    // time this one is deleted; it is therefore cleared here only if done() never ran.
    if (!m_unloaded)
        m_s.WizardOpen = 0;
}

// Builds a number field with a bar beside it and hands both back through the reference parameters.
// The bar holds the value, from 0 to max, and the field just displays it. The returned widget has
// no parent until the caller's layout is attached to a page.
QWidget* FrmInput::spinPair(const QString& textName, const QString& barName, int max, ValueField*& field,
                            SpinBar*& bar)
{
    auto* pair = new QWidget;
    pair->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    field = new ValueField(pair);
    field->setObjectName(textName);
    // At least 22 pixels (330 / 15), or more where two digits of the current font plus 12 pixels
    // need it.
    field->setFixedWidth(
        std::max(330 / 15, field->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12));
    bar = new SpinBar(pair);
    bar->setObjectName(barName);
    bar->setRange(0, max);
    bar->setFixedSize(bar->sizeHint().width(), field->sizeHint().height());
    // The lambda copies these plain pointers; capturing the parameters by reference would tie it
    // to variables of the caller.
    ValueField* shown = field;
    SpinBar* changed = bar;
    connect(bar, &SpinBar::valueChanged, field, [shown, changed] { shown->showValue(changed->value()); });
    row->addWidget(field);
    row->addWidget(bar);
    return pair;
}

// Hours run from 0 to 23 and minutes from 0 to 59, the same ranges readBackup is meant to accept,
// so a stored time fits the bars.
QWidget* FrmInput::buildFrame1()
{
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(textLabel(
        QStringLiteral("Label1"),
        QStringLiteral("Geben Sie hier an, wie viele Stunden und Minuten Sie täglich arbeiten. "), frame));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(spinPair(QStringLiteral("Text1"), QStringLiteral("VScroll1"), 23, m_text1, m_vScroll1));
    row->addWidget(textLabel(QStringLiteral("Label2"), QStringLiteral("Stunden"), frame));
    row->addSpacing(18);
    row->addWidget(spinPair(QStringLiteral("Text2"), QStringLiteral("VScroll2"), 59, m_text2, m_vScroll2));
    row->addWidget(textLabel(QStringLiteral("Label3"), QStringLiteral("Minuten"), frame));
    row->addStretch();
    col->addLayout(row);
    col->addStretch();
    return frame;
}

// The break is entered in minutes alone, up to 99, which keeps it to the two digits of the field.
QWidget* FrmInput::buildFrame2()
{
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        textLabel(QStringLiteral("Label5"),
                  QStringLiteral("Geben Sie hier an, wie lange die Pausen insgesamt sind, die Sie an "
                                 "einem Arbeitstag machen."),
                  frame));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(spinPair(QStringLiteral("Text3"), QStringLiteral("VScroll3"), 99, m_text3, m_vScroll3));
    row->addWidget(textLabel(QStringLiteral("Label7"), QStringLiteral("Minuten"), frame));
    row->addStretch();
    col->addLayout(row);
    col->addStretch();
    return frame;
}

QWidget* FrmInput::buildFrame3()
{
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame3"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        textLabel(QStringLiteral("Label4"),
                  QStringLiteral("Markieren Sie das Kästchen, um Kalotrix automatisch beim Anmelden "
                                 "zu starten (empfohlen)."),
                  frame));
    m_checkAutoStart = new QCheckBox(QStringLiteral("Kalotrix beim Anmelden starten"), frame);
    m_checkAutoStart->setObjectName(QStringLiteral("CheckAutoStart"));
    col->addWidget(m_checkAutoStart);
    col->addStretch();
    return frame;
}

QWidget* FrmInput::buildFrame4()
{
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame4"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        textLabel(QStringLiteral("Label10"),
                  QStringLiteral("Markieren Sie das Kästchen, um die Protokollierung der Arbeitszeit zu "
                                 "aktivieren (empfohlen)."),
                  frame));
    m_checkLogFile = new QCheckBox(QStringLiteral("Logdatei aktivieren"), frame);
    m_checkLogFile->setObjectName(QStringLiteral("CheckLogFile"));
    col->addWidget(m_checkLogFile);
    col->addStretch();
    return frame;
}

// The value labels stay empty here; fillSummary writes them each time this page is entered.
QWidget* FrmInput::buildFrame5()
{
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("Frame5"));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    m_lblArbeitszeit = valueLabel(QStringLiteral("LblArbeitszeit"), frame);
    m_lblPause = valueLabel(QStringLiteral("LblPause"), frame);
    m_lblAutostart = valueLabel(QStringLiteral("LblAutostart"), frame);
    m_lblLogdatei = valueLabel(QStringLiteral("LblLogdatei"), frame);
    grid->addWidget(boldLabel(QStringLiteral("Arbeitszeit:"), frame), 0, 0);
    grid->addWidget(m_lblArbeitszeit, 0, 1);
    grid->addWidget(boldLabel(QStringLiteral("Pause:"), frame), 0, 3);
    grid->addWidget(m_lblPause, 0, 4);
    grid->addWidget(boldLabel(QStringLiteral("Autostart:"), frame), 1, 0);
    grid->addWidget(m_lblAutostart, 1, 1);
    grid->addWidget(boldLabel(QStringLiteral("Logdatei:"), frame), 1, 3);
    grid->addWidget(m_lblLogdatei, 1, 4);
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(4, 1);
    col->addLayout(grid);
    col->addSpacing(4);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(6);
    auto* image2 = new QLabel(frame);
    image2->setObjectName(QStringLiteral("Image2"));
    // Drawn once for the pixel ratio at construction, whereas showStep draws the step picture anew
    // at each change.
    image2->setPixmap(WizardPictures::hintSymbol(16, devicePixelRatioF()));
    hint->addWidget(image2, 0, Qt::AlignTop);
    hint->addWidget(textLabel(QStringLiteral("LblHinweis"),
                              QStringLiteral("Einige Einstellungen werden erst am nächsten Tag wirksam."),
                              frame),
                    1);
    col->addLayout(hint);
    col->addStretch();
    return frame;
}

int FrmInput::step() const
{
    return m_step;
}

// Expects 1 to Steps and does not check it: the title is read from the array at step - 1. The
// button handlers keep to that range, and they also look after the button states, which this
// method leaves alone.
void FrmInput::showStep(int step)
{
    m_step = step;
    setWindowTitle(stepCaption(step));
    m_frames->setCurrentIndex(step - 1);
    m_lblTitel->setText(StepTitles[step - 1]);
    m_image1->setPixmap(WizardPictures::stepPicture(step, PictureSize, devicePixelRatioF()));
}

void FrmInput::fillSummary()
{
    // Weekdays with hours of their own follow, as work without the break like the rest.
    QStringList ownDays;
    // Read from the stored settings, since the wizard has no fields for single weekdays; only the
    // break deducted below comes from the current input.
    const WeekPlan plan = WeekPlan::read(m_s.settings);
    for (int day = 1; day <= 7; ++day) {
        const QString entry = plan.ownEntry(day);
        if (entry.isEmpty())
            continue;
        // Own entries include the break. With 0830 stored and a break of 30 minutes, 510 - 30
        // gives 480, shown as 8 hours; an entry shorter than the break gives 0 instead of a
        // negative time.
        const int work = std::max(0, WeekPlan::minutesOf(entry) - m_vScroll3->value());
        ownDays.append(GermanCalendar::weekdayShort(day) + u' ' +
                       (plan.isDayOff(day) ? QStringLiteral("frei")
                                           : GermanCalendar::formatHourMinute(work / 60, work % 60)));
    }
    m_lblArbeitszeit->setText(
        m_text1->text() + u':' + m_text2->text() + QStringLiteral(" Stunden") +
        (ownDays.isEmpty() ? QString() : QStringLiteral(" (") + ownDays.join(QStringLiteral(", ")) + u')'));
    m_lblPause->setText(m_text3->text() + QStringLiteral(" Minuten"));
    const auto onOff = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("Aktiviert") : QStringLiteral("Deaktiviert");
    };
    m_lblAutostart->setText(onOff(m_checkAutoStart));
    m_lblLogdatei->setText(onOff(m_checkLogFile));
}

// Serves as both "Weiter" and "Fertig stellen": the step, not the caption, decides which. On the
// last step it stores and closes, before that it moves on by one.
void FrmInput::CmdOKClick()
{
    const int current = step();
    if (current >= Steps) {
        Finish();
        return;
    }
    if (current == 1)
        m_cmdWeiter->setEnabled(true);
    // The summary is filled on every move from step 4 to 5, so changes made after going back show
    // up in it.
    if (current == Steps - 1) {
        fillSummary();
        m_cmdOK->setText(QStringLiteral("Fertig stellen"));
        m_cmdOK->setFocus();
    }
    showStep(current + 1);
}

void FrmInput::CmdWeiterClick()
{
    const int current = step();
    if (current <= 1)
        return;
    // Undoes the caption change made on entering the last step.
    if (current == Steps) {
        m_cmdOK->setText(QStringLiteral("&Weiter >"));
        m_cmdOK->setFocus();
    }
    // The clicked button is about to be disabled on step 1 and would lose the focus, so it is
    // handed to m_cmdOK.
    if (current == 2) {
        m_cmdWeiter->setEnabled(false);
        m_cmdOK->setFocus();
    }
    showStep(current - 1);
}

// The stored time is the presence, work plus break, as "hhmm". 7 hours 45 with a break of 30
// minutes make 495 minutes: 495 / 60 is 8, the remainder 15, so the text is "0815".
QString FrmInput::workingTimeText(int hours, int minutes, int breakMinutes)
{
    const int presence = hours * 60 + minutes + breakMinutes;
    return ValueField::twoDigits(presence / 60) + ValueField::twoDigits(presence % 60);
}

void FrmInput::Finish()
{
    const int hours = m_vScroll1->value();
    const int minutes = m_vScroll2->value();
    // Has to be read before the save below, so that noteChange receives the plan as it was and can
    // set it against the new one.
    const WeekPlan before = WeekPlan::read(m_s.settings);
    m_s.settings.Save(SettingsKeys::WorkingTime, workingTimeText(hours, minutes, m_vScroll3->value()));
    PlanHistory::noteChange(m_s.settings, before, m_s.model.clock().today());
    // Kept without the break, because the presence alone does not tell how much of it is work; the
    // constructor reads this text back into the bars.
    m_s.settings.Save(SettingsKeys::WorkingTimeBackup,
                      ValueField::twoDigits(hours) + ValueField::twoDigits(minutes));

    if (m_checkAutoStart->isChecked())
        m_s.autostart.enable();
    else
        m_s.autostart.disable();

    // With Opening::StartUp the choices are stored, but neither ActivateLogfile nor
    // ActivateProgress is called here.
    const bool leaveToStartUp = m_opening == Opening::StartUp;
    if (m_checkLogFile->isChecked()) {
        m_s.log.setLogMode(true);
        if (!leaveToStartUp)
            m_s.log.ActivateLogfile();
    } else {
        // Today's section is closed while the log is still on.
        m_s.log.WriteLogEntry();
        m_s.log.setLogMode(false);
    }

    m_s.settings.Save(SettingsKeys::Pause, m_text3->text());

    if (!leaveToStartUp) {
        // Today's start and end are set only on a day that has none yet.
        const QDate before = m_s.settings.readDate(SettingsKeys::AWrite);
        // Comes after the working time and the break are stored. Comparing AWrite before and after
        // tells whether the call set the day; the signal is sent only then, and before the dialog
        // closes.
        m_s.model.ActivateProgress();
        if (m_s.settings.readDate(SettingsKeys::AWrite) != before)
            emit workingTimeApplied();
    }
    accept();
}

void FrmInput::done(int result)
{
    // accept(), reject() and the close button all end up here. The mark is cleared before
    // QDialog::done, so that whatever reacts to its signals finds the wizard closed.
    m_unloaded = true;
    m_s.WizardOpen = 0;
    QDialog::done(result);
}

void FrmInput::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // popup() returns at once, so the menu has to outlive this handler; that is why it is a
        // member and not a local variable.
        m_mnuPopUp.popup(event->globalPosition().toPoint());
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void FrmInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Repeated at every show, once the base class has handled the event.
    WindowHints::keepOffTaskbar(this);
}
