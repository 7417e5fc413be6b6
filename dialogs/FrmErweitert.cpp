/*
 * Builds the tabbed dialog of the advanced settings from the store and writes it back on OK. Until
 * then the input lives in the widgets alone, so Cancel changes nothing. accept first tests the
 * fields one after the other; the first bad one gets a message, its tab and the focus, and the
 * dialog stays open. The log folder is tested last because that step already stores its own two
 * settings. Only after it are the other values saved, and `saved` is emitted before the dialog
 * closes. The static helpers translate between field text and stored text and judge single values.
 */
#include "dialogs/FrmErweitert.h"

#include "analysis/FlexBalance.h"
#include "core/GermanCalendar.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"
#include "core/WeekPlan.h"
#include "dialogs/CalendarSettingsBox.h"
#include "platform/AppPaths.h"
#include "platform/gui/Launcher.h"
#include "timelog/DayRecord.h"
#include "timelog/SharedLogFolder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

// The settings are kept by reference and must outlive the dialog. `today` is fixed for its
// lifetime: it is the default start of the flextime count, the date of a plan change and the year
// in the log file names.
FrmErweitert::FrmErweitert(SettingsStore& settings, const QDate& today, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_today(today),
      m_checkFlexTime(new QCheckBox(QStringLiteral("Gleitzeitkonto führen"))), m_dateFlexStart(new QDateEdit),
      m_textFlexBalance(new QLineEdit), m_spinWarning(new QSpinBox),
      m_checkLegalBreak(new QCheckBox(QStringLiteral("Gesetzliche Mindestpause berücksichtigen (ArbZG §4)"))),
      m_checkAbsence(new QCheckBox(QStringLiteral("Sperre, Leerlauf und Ruhezustand als Pause werten, ab"))),
      m_spinAbsence(new QSpinBox),
      m_checkReminder(new QCheckBox(QStringLiteral("An die Pause erinnern (nach 6 und nach 9 Stunden)"))),
      m_labelPresence(new QLabel(QStringLiteral("nicht verfügbar"))), m_labelIdleSource(new QLabel),
      m_textUpdateServer(new QLineEdit), m_textUpdateKey(new QLineEdit),
      m_calendar(new CalendarSettingsBox(settings)), m_textLogFolder(new QLineEdit),
      m_textComputerName(new QLineEdit), m_labelOwnFile(new QLabel), m_dataDir(AppPaths::dataDir()),
      m_tabs(new QTabWidget)
{
    setObjectName(QStringLiteral("FrmErweitert"));
    setWindowTitle(QStringLiteral("Erweiterte Einstellungen"));

    // The general working time appears only as the placeholder of empty weekday fields. When it
    // reads "0" there is no time to show, and the placeholder is just "wie Vorgabe".
    const QString general = fieldFromWorkingTime(settings.readText(SettingsKeys::WorkingTime));
    auto* days = new QGroupBox(QStringLiteral("Arbeitszeit je Wochentag (mit Pause)"));
    auto* grid = new QGridLayout(days);
    const WeekPlan plan = WeekPlan::read(settings);
    // Days count from 1 for Monday to 7 for Sunday, while the arrays and grid rows start at 0,
    // hence day - 1 throughout.
    for (int day = 1; day <= 7; ++day) {
        const QString shortName = GermanCalendar::weekdayShort(day);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("TextWorkingTime") + shortName);
        field->setPlaceholderText(general == QLatin1String("0") ? QStringLiteral("wie Vorgabe")
                                                                : QStringLiteral("wie Vorgabe ") + general);
        field->setToolTip(QStringLiteral("Leer: wie die Arbeitszeit des Konfigurationsassistenten"));
        auto* off = new QCheckBox(QStringLiteral("frei"));
        off->setObjectName(QStringLiteral("CheckFrei") + shortName);
        const bool dayOff = plan.isDayOff(day);
        off->setChecked(dayOff);
        // A day off shows an empty field instead of its stored entry. If the user then clears the
        // check mark, the day follows the general working time until hours are typed.
        field->setText(dayOff ? QString() : fieldFromWorkingTime(plan.ownEntry(day)));
        field->setEnabled(!dayOff);
        // The field is the context of the connection, so the connection ends with it. Disabling
        // keeps the text, which accept ignores while the day is off.
        connect(off, &QCheckBox::toggled, field, [field](bool on) { field->setEnabled(!on); });
        grid->addWidget(new QLabel(GermanCalendar::weekdayName(day) + u':'), day - 1, 0);
        grid->addWidget(field, day - 1, 1);
        grid->addWidget(off, day - 1, 2);
        m_days[day - 1] = field;
        m_daysOff[day - 1] = off;
    }
    // The calendar's target treats the weekend apart: say so where the hours are set.
    auto* weekendNote = new QLabel(QStringLiteral(
        "Mit \"Soll nach Kalender\" haben Samstag und Sonntag ohne eigene Arbeitszeit das Soll 0."));
    weekendNote->setObjectName(QStringLiteral("LabelWochenendeKalender"));
    weekendNote->setWordWrap(true);
    grid->addWidget(weekendNote, 7, 0, 1, 3);

    auto* flex = new QGroupBox(QStringLiteral("Gleitzeitkonto"));
    auto* flexForm = new QFormLayout(flex);
    m_checkFlexTime->setObjectName(QStringLiteral("CheckGleitzeit"));
    // Set before the toggled handler is connected, so merely opening the dialog with flextime on
    // does not tick the weekend days.
    m_checkFlexTime->setChecked(RuleSettings::isOn(settings, SettingsKeys::FlexTime));
    // Work on a weekend is extra work: switching the balance on proposes Saturday
    // and Sunday as days off, where they have no hours of their own; the user may change it.
    const bool saturdayFollows = settings.readText(SettingsKeys::WorkingTimeSa).trimmed().isEmpty();
    const bool sundayFollows = settings.readText(SettingsKeys::WorkingTimeSo).trimmed().isEmpty();
    // The two flags record whether the weekend days had hours of their own when the dialog opened.
    // The handler also looks at the field as it is now, so hours typed since then keep the day
    // from being marked off. Switching the account off leaves the check marks as they are.
    connect(m_checkFlexTime, &QCheckBox::toggled, this, [this, saturdayFollows, sundayFollows](bool on) {
        if (!on)
            return;
        for (const auto& [day, follows] : {std::pair{6, saturdayFollows}, std::pair{7, sundayFollows}}) {
            if (follows && m_days[day - 1]->text().trimmed().isEmpty())
                m_daysOff[day - 1]->setChecked(true);
        }
    });
    m_dateFlexStart->setObjectName(QStringLiteral("DateGleitzeitBeginn"));
    m_dateFlexStart->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_dateFlexStart->setCalendarPopup(true);
    const QDate start = RuleSettings::startDate(settings);
    // A start date that is missing or unreadable is shown as today. accept stores the shown date
    // even while the flextime account is off.
    m_dateFlexStart->setDate(start.isValid() ? start : today);
    m_textFlexBalance->setObjectName(QStringLiteral("TextStartsaldo"));
    m_textFlexBalance->setText(FlexBalance::text(RuleSettings::startBalance(settings)));
    m_textFlexBalance->setToolTip(QStringLiteral("Zum Beispiel +03:25 oder -01:10"));
    flexForm->addRow(m_checkFlexTime);
    flexForm->addRow(QStringLiteral("Zählen ab:"), m_dateFlexStart);
    flexForm->addRow(QStringLiteral("Startsaldo:"), m_textFlexBalance);

    auto* warning = new QGroupBox(QStringLiteral("Vorwarnung"));
    auto* warningForm = new QFormLayout(warning);
    m_spinWarning->setObjectName(QStringLiteral("SpinVorwarnung"));
    m_spinWarning->setRange(int(SettingsKeys::WarningMinutes.lo), int(SettingsKeys::WarningMinutes.hi));
    m_spinWarning->setSuffix(QStringLiteral(" Minuten"));
    // Qt shows "aus" in place of the number at the lowest value of the range.
    m_spinWarning->setSpecialValueText(QStringLiteral("aus"));
    m_spinWarning->setValue(RuleSettings::warningMinutes(settings));
    warningForm->addRow(QStringLiteral("Meldung vor dem Feierabend:"), m_spinWarning);

    m_checkLegalBreak->setObjectName(QStringLiteral("CheckGesetzlichePause"));
    m_checkLegalBreak->setChecked(RuleSettings::isOn(settings, SettingsKeys::LegalBreak));
    m_checkLegalBreak->setToolTip(QStringLiteral(
        "Über 6 Stunden Arbeit mindestens 30 Minuten Pause, über 9 Stunden mindestens 45 Minuten"));

    auto* absence = new QGroupBox(QStringLiteral("Abwesenheit"));
    auto* absenceGrid = new QGridLayout(absence);
    m_checkAbsence->setObjectName(QStringLiteral("CheckAbwesenheit"));
    m_checkAbsence->setChecked(RuleSettings::isOn(settings, SettingsKeys::AbsenceBreaks));
    m_checkAbsence->setToolTip(
        QStringLiteral("Die Bildschirmsperre, der Ruhezustand und Zeit ohne Eingabe werden "
                       "als Pause ins Log geschrieben; das Ende des Tages bleibt dann stehen"));
    m_spinAbsence->setObjectName(QStringLiteral("SpinAbwesenheit"));
    m_spinAbsence->setRange(int(SettingsKeys::AbsenceMinutes.lo), int(SettingsKeys::AbsenceMinutes.hi));
    m_spinAbsence->setSuffix(QStringLiteral(" Minuten"));
    m_spinAbsence->setValue(RuleSettings::absenceMinutes(settings));
    m_checkReminder->setObjectName(QStringLiteral("CheckPausenerinnerung"));
    m_checkReminder->setChecked(RuleSettings::isOn(settings, SettingsKeys::BreakReminder));
    m_labelPresence->setObjectName(QStringLiteral("LabelAbwesenheit"));
    m_labelPresence->hide();
    m_labelIdleSource->setObjectName(QStringLiteral("LabelErkannt"));
    m_labelIdleSource->hide();
    // The threshold and the reminder mean something only while absences count as breaks. The check
    // mark was set before the connection, so one call by hand brings both into line.
    const auto follow = [this] {
        m_spinAbsence->setEnabled(m_checkAbsence->isChecked());
        m_checkReminder->setEnabled(m_checkAbsence->isChecked());
    };
    connect(m_checkAbsence, &QCheckBox::toggled, this, follow);
    follow();
    absenceGrid->addWidget(m_checkAbsence, 0, 0);
    absenceGrid->addWidget(m_spinAbsence, 0, 1);
    absenceGrid->addWidget(m_labelPresence, 0, 2);
    absenceGrid->addWidget(m_checkReminder, 1, 0, 1, 3);
    absenceGrid->addWidget(m_labelIdleSource, 2, 0, 1, 3);

    auto* update = new QGroupBox(QStringLiteral("Internet-Update"));
    auto* updateForm = new QFormLayout(update);
    m_textUpdateServer->setObjectName(QStringLiteral("TextUpdateServer"));
    m_textUpdateServer->setText(settings.readText(SettingsKeys::UpdateServer).trimmed());
    m_textUpdateServer->setPlaceholderText(QStringLiteral("https://..."));
    m_textUpdateServer->setToolTip(
        QStringLiteral("Die Adresse des Update-Servers (UpdateServer); leer: keiner"));
    m_textUpdateKey->setObjectName(QStringLiteral("TextUpdatePublicKey"));
    m_textUpdateKey->setText(settings.readText(SettingsKeys::UpdatePublicKey).trimmed());
    m_textUpdateKey->setToolTip(QStringLiteral("Der öffentliche Schlüssel (Ed25519, Base64), mit dem Updates "
                                               "signiert sind (UpdatePublicKey); leer: kein Update"));
    updateForm->addRow(QStringLiteral("Update-Server:"), m_textUpdateServer);
    updateForm->addRow(QStringLiteral("Schlüssel:"), m_textUpdateKey);

    auto* shared = new QGroupBox(QStringLiteral("Gemeinsamer Logordner"));
    auto* sharedForm = new QFormLayout(shared);
    m_textLogFolder->setObjectName(QStringLiteral("TextLogordner"));
    m_textLogFolder->setText(settings.readText(SettingsKeys::LogFolder).trimmed());
    m_textLogFolder->setPlaceholderText(QStringLiteral("aus: die Logdatei im Datenordner"));
    m_textLogFolder->setToolTip(QStringLiteral(
        "Ein Ordner, den mehrere Rechner teilen (etwa in Nextcloud, Syncthing oder Dropbox): jeder "
        "schreibt dort nur seine eigene Datei kalotrix-<Rechnername>.JJJJ, die Auswertung führt alle "
        "zusammen."));
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("CmdLogordner"));
    // A cancelled chooser returns an empty string, and the typed folder then stays. The native
    // separators are for display only; acceptLogFolder turns them back with cleanPath before it
    // stores the path.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Logordner wählen"),
                                                                 folderChooserStart(m_textLogFolder->text()));
        if (!folder.isEmpty())
            m_textLogFolder->setText(QDir::toNativeSeparators(folder));
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_textLogFolder);
    folderRow->addWidget(browse);
    m_textComputerName->setObjectName(QStringLiteral("TextRechnername"));
    m_textComputerName->setText(settings.readText(SettingsKeys::ComputerName).trimmed());
    m_textComputerName->setPlaceholderText(SharedLogFolder::computerName(settings));
    m_textComputerName->setToolTip(
        QStringLiteral("Buchstaben, Ziffern und \"-\"; leer: der Name des Rechners"));
    sharedForm->addRow(QStringLiteral("Logordner:"), folderRow);
    sharedForm->addRow(QStringLiteral("Rechnername:"), m_textComputerName);
    m_labelOwnFile->setObjectName(QStringLiteral("LabelEigeneDatei"));
    m_labelOwnFile->setWordWrap(true);
    sharedForm->addRow(QString(), m_labelOwnFile);
    // Follows each keystroke in the name field, so the user sees the resulting file name before
    // pressing OK. The first call fills the label for the name loaded above.
    const auto showOwnFile = [this] { m_labelOwnFile->setText(ownFileText()); };
    connect(m_textComputerName, &QLineEdit::textChanged, this, showOwnFile);
    showOwnFile();

    auto* hint = new QLabel(QStringLiteral("Arbeitszeit und Pause des heutigen Tages ändern sich erst am "
                                           "nächsten Arbeitstag."));
    hint->setWordWrap(true);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Hilfe"));
    // OK runs the checks of accept, which closes the dialog only when all of them pass; reject
    // closes it without saving.
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmErweitert::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FrmErweitert::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { Launcher::showHelp(HelpTopic, this); });

    // Three pages: all groups in one column would not fit a small screen.
    const auto page = [this](const QString& title, const QList<QWidget*>& widgets) {
        // Adding a widget to the column makes it a child of the page, and addTab takes the page,
        // so the tabs own everything placed on them. showField relies on this nesting to find the
        // tab of a field.
        auto* widget = new QWidget;
        auto* column = new QVBoxLayout(widget);
        for (QWidget* w : widgets)
            column->addWidget(w);
        // The stretch takes the spare height, so the groups stay together at the top of a page.
        column->addStretch();
        m_tabs->addTab(widget, title);
    };
    m_tabs->setObjectName(QStringLiteral("TabsErweitert"));
    page(QStringLiteral("Arbeitszeit"), {days, flex, warning, m_checkLegalBreak});
    page(QStringLiteral("Pausen und Kalender"), {absence, m_calendar});
    page(QStringLiteral("Logordner und Update"), {shared, update});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(hint);
    layout->addWidget(buttons);
}

// Brings the tab of a field to the front before focusing it, because the focus on a hidden page
// would not be seen. The ancestor test also finds deeply nested fields, such as those inside the
// calendar box. A field outside the tabs just gets the focus.
void FrmErweitert::showField(QWidget* field)
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->widget(i)->isAncestorOf(field))
            m_tabs->setCurrentIndex(i);
    }
    field->setFocus();
}

// Turns a typed time into the stored form with three kinds of result: a null string for unreadable
// input, an empty but non-null string for a blank field, and otherwise the text of the time.
// Callers must test isNull, because isEmpty would also reject the blank field that means "as the
// general time".
QString FrmErweitert::workingTimeFromField(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("");
    const qsizetype colon = t.indexOf(u':');
    // One or two characters before the colon and exactly two after it. "8:30" has its colon at 1
    // and 4 - 1 = 3, so it passes; "08:5" gives 4 - 2 = 2 and ":30" has its colon at 0, so both
    // are refused.
    if (colon < 1 || colon > 2 || t.size() - colon != 3)
        return {};
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = t.left(colon).toInt(&hoursOk);
    const int minutes = t.mid(colon + 1).toInt(&minutesOk);
    // toInt also accepts a sign, so the digit tests are needed besides the ranges. "+8:30" would
    // read as 8 hours and 30 minutes, and "8:+5" as 5 minutes; both fail because the first
    // character of a part is no digit.
    if (!hoursOk || !minutesOk || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        !t.at(0).isDigit() || !t.at(colon + 1).isDigit())
        return {};
    // "8:30" becomes 8 * 60 + 30 = 510 minutes here, and "08:30" gives the same, so both ways of
    // typing are stored alike.
    return WeekPlan::textOf(hours * 60 + minutes);
}

// The way back for display: 510 minutes are formatted as hour 8 and minute 30. Text that is no
// time is returned unchanged, so a damaged entry stays visible in its field and accept judges it
// like typed input.
QString FrmErweitert::fieldFromWorkingTime(const QString& stored)
{
    const int minutes = WeekPlan::minutesOf(stored);
    if (minutes < 0)
        return stored;
    return GermanCalendar::formatHourMinute(minutes / 60, minutes % 60);
}

// Each failed test returns before QDialog::accept, which keeps the dialog open with the input
// intact. Values parsed on the way, such as `entries` and `balance`, are kept for the saving
// below, so what is stored is what was tested.
void FrmErweitert::accept()
{
    std::array<QString, 7> entries;
    for (int day = 1; day <= 7; ++day) {
        // The text of a day off is not read at all; anything left in the disabled field cannot
        // block OK.
        if (m_daysOff[day - 1]->isChecked()) {
            entries[day - 1] = QStringLiteral("0000");
            continue;
        }
        const QString entry = workingTimeFromField(m_days[day - 1]->text());
        // "0000" is the stored mark of a day off, set above by the check box alone. A typed 0:00
        // would give the same text and silently make the day free, so it is refused along with
        // unreadable input. A blank field passes, being empty but not null.
        if (entry.isNull() || entry == QLatin1String("0000")) {
            QMessageBox::warning(
                this, QStringLiteral("Kalotrix"),
                QStringLiteral("Die Arbeitszeit am %1 ist keine Zeit hh:mm von 00:01 bis 23:59. "
                               "Lassen Sie das Feld leer für die allgemeine Arbeitszeit, oder "
                               "wählen Sie \"frei\".")
                    .arg(GermanCalendar::weekdayName(day)));
            showField(m_days[day - 1]);
            return;
        }
        entries[day - 1] = entry;
    }
    qint64 balance = 0;
    if (!FlexBalance::parse(m_textFlexBalance->text(), &balance)) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"),
                             QStringLiteral("Der Startsaldo ist keine Zeit wie +03:25 oder -01:10."));
        showField(m_textFlexBalance);
        return;
    }

    QString calendarMessage;
    // The calendar box returns the bad field itself, so showField can open the tab on which it
    // lies.
    if (QWidget* bad = m_calendar->check(&calendarMessage)) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"), calendarMessage);
        showField(bad);
        return;
    }

    const QString server = m_textUpdateServer->text().trimmed();
    if (!isServerAddress(server)) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"),
                             QStringLiteral("Der Update-Server ist keine Adresse wie https://server.de. "
                                            "Lassen Sie das Feld leer, wenn Sie keinen Server nutzen."));
        showField(m_textUpdateServer);
        return;
    }
    const QString key = m_textUpdateKey->text().trimmed();
    if (!isPublicKey(key)) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"),
                             QStringLiteral("Der Schlüssel ist kein öffentlicher Ed25519-Schlüssel in Base64 "
                                            "(44 Zeichen). Leer nimmt Kalotrix kein Update an."));
        showField(m_textUpdateKey);
        return;
    }

    // Must stay behind all the other tests: it saves the folder and the computer name itself, and
    // a later failure would leave these stored while the rest is not. On false it has already
    // shown its message.
    if (!acceptLogFolder())
        return;

    // Read before the loop overwrites the weekday entries; afterwards the old plan would be gone
    // and noteChange would have nothing to keep for the earlier days.
    const WeekPlan before = WeekPlan::read(m_settings);
    for (int day = 1; day <= 7; ++day)
        m_settings.Save(WeekPlan::dayKey(day), entries[day - 1]);
    // The days before keep the targets they had.
    PlanHistory::noteChange(m_settings, before, m_today);
    m_settings.SaveSwitch(SettingsKeys::FlexTime, m_checkFlexTime->isChecked());
    m_settings.SaveDate(SettingsKeys::FlexTimeStart, m_dateFlexStart->date());
    // Stored from the parsed number rather than as typed, so the setting has the one form that
    // FlexBalance::text writes.
    m_settings.Save(SettingsKeys::FlexTimeBalance, FlexBalance::text(balance));
    m_settings.SaveInt(SettingsKeys::WarningMinutes, m_spinWarning->value());
    m_settings.SaveSwitch(SettingsKeys::LegalBreak, m_checkLegalBreak->isChecked());
    m_settings.SaveSwitch(SettingsKeys::AbsenceBreaks, m_checkAbsence->isChecked());
    m_settings.SaveInt(SettingsKeys::AbsenceMinutes, m_spinAbsence->value());
    m_settings.SaveSwitch(SettingsKeys::BreakReminder, m_checkReminder->isChecked());
    m_settings.Save(SettingsKeys::UpdateServer, server);
    m_settings.Save(SettingsKeys::UpdatePublicKey, key);
    m_calendar->save(m_settings);
    // Sent after the last write, so whoever reacts by reading the settings finds all the new
    // values. QDialog::accept follows and closes the dialog.
    emit saved();
    QDialog::accept();
}

void FrmErweitert::setPresenceAvailable(bool available)
{
    // Nothing is guessed: without a source the rule stays off.
    m_labelPresence->setVisible(!available);
    // Clearing the mark also disables threshold and reminder through its toggled handler, and OK
    // then stores the rule as off. If a source is reported available later, the box can be used
    // again but is not ticked by itself.
    if (!available)
        m_checkAbsence->setChecked(false);
    m_checkAbsence->setEnabled(available);
}

// An empty name hides the line, so the prefix never stands alone.
void FrmErweitert::setIdleSource(const QString& name)
{
    m_labelIdleSource->setText(QStringLiteral("Erkannt über: ") + name);
    m_labelIdleSource->setVisible(!name.isEmpty());
}

// An empty text passes, as it means that no server is used. Otherwise a full address with scheme
// and host is required.
bool FrmErweitert::isServerAddress(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The update asks below this address by http or https only.
    const QUrl url(text, QUrl::StrictMode);
    // A bare host name fails because it has no scheme. A query or fragment is refused because
    // nothing could be appended to the path behind it. QUrl gives the scheme in lower case, so
    // "HTTPS" typed in capitals passes too.
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

// An empty text passes and means that no update is accepted. Any other text must decode
// completely.
bool FrmErweitert::isPublicKey(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The signature check takes exactly 32 bytes in strict base64.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Decoding fails at the first character outside the alphabet instead of skipping it, so a key
    // with a stray blank inside is refused. 32 bytes are ten groups of three and two bytes more:
    // 40 characters plus a last group of four with one "=", the 44 characters named in the
    // message.
    return decoded && decoded.decoded.size() == 32;
}

// A name is good when cleaning it changes nothing, so this test and the file name follow the same
// rule. Empty stands for the name chosen by SharedLogFolder.
bool FrmErweitert::isComputerName(const QString& text)
{
    return text.isEmpty() || SharedLogFolder::computerNameOf(text) == text;
}

// Starts in the typed folder if it exists. An empty text, a missing path or the path of a file
// leads to the home directory instead.
QString FrmErweitert::folderChooserStart(const QString& text)
{
    // Not the working directory, which for a program started from the menu is anywhere.
    const QString folder = text.trimmed();
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder;
}

QString FrmErweitert::ownFileText() const
{
    const QString typed = m_textComputerName->text().trimmed();
    // The typed name is shown in its cleaned form, so the preview stays a usable file name even
    // while the field holds characters that acceptLogFolder will refuse.
    const QString name =
        typed.isEmpty() ? SharedLogFolder::computerName(m_settings) : SharedLogFolder::computerNameOf(typed);
    return QStringLiteral("Datei dieses Rechners im Logordner: %1")
        .arg(SharedLogFolder::fileName(name, m_today.year()));
}

// Tests name and folder first and stores nothing until both pass; false means that a message was
// shown and OK must stop. Once the settings are stored the result is true, whatever becomes of the
// offered copy. An empty folder passes and switches the shared log off.
bool FrmErweitert::acceptLogFolder()
{
    const QString name = m_textComputerName->text().trimmed();
    if (!isComputerName(name)) {
        QMessageBox::warning(this, QStringLiteral("Kalotrix"),
                             QStringLiteral("Der Rechnername darf nur Buchstaben, Ziffern und "
                                            "\"-\" enthalten, etwa \"%1\".")
                                 .arg(SharedLogFolder::computerNameOf(name)));
        showField(m_textComputerName);
        return false;
    }
    const QString folder = m_textLogFolder->text().trimmed();
    // A relative path would depend on the directory in which the program was started, so it is
    // refused even if it happens to exist now.
    if (!folder.isEmpty() && (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())) {
        QMessageBox::warning(
            this, QStringLiteral("Kalotrix"),
            QStringLiteral("Der Logordner \"%1\" ist kein vorhandener Ordner (mit vollem Pfad). "
                           "Lassen Sie das Feld leer für die Logdatei im Datenordner.")
                .arg(folder));
        showField(m_textLogFolder);
        return false;
    }
    // Comes after the test for an existing folder, so the message about missing rights appears
    // only for a real folder.
    if (!folder.isEmpty() && !SharedLogFolder::writable(folder)) {
        QMessageBox::warning(
            this, QStringLiteral("Kalotrix"),
            QStringLiteral("Im Logordner \"%1\" kann Kalotrix keine Datei anlegen, ersetzen und löschen. "
                           "Wählen Sie einen Ordner, in den Sie schreiben dürfen.")
                .arg(folder));
        showField(m_textLogFolder);
        return false;
    }
    const QString stored = m_settings.readText(SettingsKeys::LogFolder).trimmed();
    // cleanPath drops a trailing slash and doubled separators, so another spelling of the same
    // path can match the stored text and cause no write.
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    // True only when a folder is entered where none was stored. Moving from one shared folder to
    // another, or switching it off, offers no copy of the local log.
    const bool switchedOn = !cleaned.isEmpty() && stored.isEmpty();
    // Untouched, the settings gain no keys. With a folder the name is chosen once:
    // a host name that changes later does not start another file.
    const QString chosen =
        name.isEmpty() && !cleaned.isEmpty() ? SharedLogFolder::computerName(m_settings) : name;
    // Compared with the stored text first, so an unchanged name or folder is not written again.
    if (chosen != m_settings.readText(SettingsKeys::ComputerName).trimmed())
        m_settings.Save(SettingsKeys::ComputerName, chosen);
    if (cleaned != stored)
        m_settings.Save(SettingsKeys::LogFolder, cleaned);
    if (!switchedOn)
        return true;
    // Has to follow the two saves above, because the object takes its folder and computer name
    // from the settings.
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    const int year = m_today.year();
    const QString local = DayRecord::fileName(year);
    // There is nothing to offer without a local log for this year, and a file this computer
    // already has in the shared folder is left alone. In both cases the user is not asked.
    if (!QFileInfo(AppPaths::join(m_dataDir, local)).isFile() || QFileInfo::exists(shared.ownFile(year)))
        return true;
    const QString question =
        QStringLiteral("Soll die Logdatei dieses Jahres (%1) als %2 in den Logordner kopiert werden? "
                       "Die Datei im Datenordner bleibt unverändert erhalten.")
            .arg(local, SharedLogFolder::fileName(shared.computer(), year));
    // When m_ask is set, it answers in place of the message box. Closing the box without choosing
    // Yes counts as no.
    const bool yes =
        m_ask ? m_ask(question)
              : QMessageBox::question(this, QStringLiteral("Kalotrix"), question) == QMessageBox::Yes;
    // A failed copy brings only a warning. The folder and name stay stored, and accept goes on to
    // save the rest.
    if (yes && shared.copyLocalLog(year) == SharedLogFolder::Copy::Failed)
        QMessageBox::warning(
            this, QStringLiteral("Kalotrix"),
            QStringLiteral("Die Logdatei konnte nicht in den Logordner \"%1\" kopiert werden; "
                           "sie bleibt im Datenordner.")
                .arg(shared.folder()));
    return true;
}
