/*
 * Fills the calendar fields from the settings once, in the constructor, and writes them back only
 * when save is called. In between, the widgets hold the user's input and the store is untouched.
 * The owner calls check first, which reads the two date lists and points to the field at fault,
 * and then save, which does not check again. The municipal days are separate check boxes on screen
 * but one bit mask in the settings.
 */
#include "dialogs/CalendarSettingsBox.h"

#include "core/HolidayCalendar.h"
#include "core/PublicHolidays.h"
#include "core/RuleSettings.h"
#include "core/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Box i stands for the flag at index i, both when loading and when saving, so the order here is
// also the order on screen. The length must match the array of boxes in the class.
constexpr std::array<PublicHolidays::Municipal, 3> kMunicipal = {
    PublicHolidays::MariaeHimmelfahrt, PublicHolidays::Fronleichnam, PublicHolidays::Friedensfest};

// Writes a value unless it is the default and the key was never stored. Vacation "0" without a key
// writes nothing, while going from 30 back to 0 is written because the key exists; otherwise the
// old 30 would remain.
void saveIfSet(SettingsStore& settings, const SettingKey& key, const QString& value, const QString& def)
{
    if (settings.contains(key) || value != def)
        settings.Save(key, value);
}

} // namespace

CalendarSettingsBox::CalendarSettingsBox(const SettingsStore& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Feiertage und Abwesenheiten"), parent), m_state(new QComboBox),
      m_added(new QLineEdit), m_removed(new QLineEdit), m_vacation(new QSpinBox),
      m_calendarBalance(new QCheckBox(QStringLiteral("Soll nach Kalender (jeder Arbeitstag zählt)")))
{
    setObjectName(QStringLiteral("GroupKalender"));
    m_state->setObjectName(QStringLiteral("ComboBundesland"));
    m_state->addItem(QStringLiteral("keine Feiertage"), QString());
    for (const QString& code : PublicHolidays::states())
        m_state->addItem(code + QStringLiteral(" - ") + PublicHolidays::stateName(code), code);
    const QString state = settings.Get(SettingsKeys::Bundesland).trimmed().toUpper();
    // findData gives -1 for a code that is not in the list, and max turns this into entry 0,
    // "keine Feiertage".
    m_state->setCurrentIndex(std::max(0, m_state->findData(state)));

    auto* municipalRow = new QHBoxLayout;
    const unsigned chosen = PublicHolidays::parseMunicipal(settings.Get(SettingsKeys::MunicipalHolidays));
    for (std::size_t i = 0; i < kMunicipal.size(); ++i) {
        m_municipal[i] = new QCheckBox(PublicHolidays::municipalName(kMunicipal[i]));
        m_municipal[i]->setObjectName(QStringLiteral("CheckGemeinde%1").arg(i));
        m_municipal[i]->setChecked(chosen & kMunicipal[i]);
        municipalRow->addWidget(m_municipal[i]);
    }
    // Boxes that the chosen state does not offer are disabled but keep their check marks, so
    // switching to another state and back loses no choice. save reads the marks whether a box is
    // enabled or not.
    const auto offerMunicipal = [this] {
        const unsigned offered = PublicHolidays::municipalOf(m_state->currentData().toString());
        for (std::size_t i = 0; i < kMunicipal.size(); ++i)
            m_municipal[i]->setEnabled(offered & kMunicipal[i]);
    };
    // The stored state was selected before the connection exists, so the first update has to be
    // called by hand.
    offerMunicipal();
    connect(m_state, &QComboBox::currentIndexChanged, this, offerMunicipal);

    m_added->setObjectName(QStringLiteral("TextEigeneFeiertage"));
    m_added->setText(settings.Get(SettingsKeys::ExtraHolidays).trimmed());
    m_added->setPlaceholderText(QStringLiteral("24.12.2026=Betriebsruhe; ..."));
    m_added->setToolTip(QStringLiteral("Zusätzliche freie Tage, etwa ein Betriebsfeiertag: TT.MM.JJJJ=Name, "
                                       "durch Semikolon getrennt"));
    m_removed->setObjectName(QStringLiteral("TextOhneFeiertage"));
    m_removed->setText(settings.Get(SettingsKeys::RemovedHolidays).trimmed());
    m_removed->setPlaceholderText(QStringLiteral("06.01.2026; ..."));
    m_removed->setToolTip(
        QStringLiteral("Feiertage, an denen Sie trotzdem arbeiten: TT.MM.JJJJ, durch Semikolon "
                       "getrennt"));
    m_vacation->setObjectName(QStringLiteral("SpinUrlaubstage"));
    m_vacation->setRange(int(SettingsKeys::VacationDays.lo), int(SettingsKeys::VacationDays.hi));
    m_vacation->setValue(settings.read(SettingsKeys::VacationDays));
    // Qt shows this text in place of number and suffix when the value is the lowest of the range.
    m_vacation->setSpecialValueText(QStringLiteral("nicht eingestellt"));
    m_vacation->setSuffix(QStringLiteral(" Tage"));
    m_calendarBalance->setObjectName(QStringLiteral("CheckSollNachKalender"));
    m_calendarBalance->setChecked(RuleSettings::isOn(settings, SettingsKeys::CalendarBalance));
    m_calendarBalance->setToolTip(QStringLiteral(
        "Das Gleitzeitkonto zählt jeden Arbeitstag bis gestern: ein Tag ohne Eintrag, Feiertag oder "
        "Abwesenheit fehlt ganz und heißt \"nicht erfasst\". Samstag und Sonntag zählen nur mit eigener "
        "Arbeitszeit."));

    // The form is installed on this box, and its rows make the fields children of the box, which
    // then deletes them.
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Bundesland:"), m_state);
    form->addRow(QStringLiteral("Gemeindefeiertage:"), municipalRow);
    form->addRow(QStringLiteral("Eigene Feiertage:"), m_added);
    form->addRow(QStringLiteral("Keine Feiertage:"), m_removed);
    form->addRow(QStringLiteral("Urlaub je Jahr:"), m_vacation);
    form->addRow(m_calendarBalance);
}

// The message is written only on failure and names the first bad entry of the first bad list. The
// second list is parsed only when the first left `bad` empty, so its first entry is certain to
// belong to the second field.
QWidget* CalendarSettingsBox::check(QString* message) const
{
    QStringList bad;
    HolidayCalendar::parseAdded(m_added->text(), &bad);
    if (!bad.isEmpty()) {
        *message = QStringLiteral("Bei den eigenen Feiertagen ist '%1' kein Datum TT.MM.JJJJ (mit =Name).")
                       .arg(bad.first());
        return m_added;
    }
    HolidayCalendar::parseRemoved(m_removed->text(), &bad);
    if (!bad.isEmpty()) {
        *message =
            QStringLiteral("Bei den Tagen ohne Feiertag ist '%1' kein Datum TT.MM.JJJJ.").arg(bad.first());
        return m_removed;
    }
    return nullptr;
}

void CalendarSettingsBox::save(SettingsStore& settings) const
{
    // Joins the checked boxes into one mask, the reverse of the bit test in the constructor.
    unsigned municipal = 0;
    for (std::size_t i = 0; i < kMunicipal.size(); ++i) {
        if (m_municipal[i]->isChecked())
            municipal |= kMunicipal[i];
    }
    // The default {} is a null string, which Qt compares equal to an empty one, so an empty field
    // counts as being at its default.
    saveIfSet(settings, SettingsKeys::Bundesland, m_state->currentData().toString(), {});
    saveIfSet(settings, SettingsKeys::MunicipalHolidays, PublicHolidays::municipalText(municipal), {});
    saveIfSet(settings, SettingsKeys::ExtraHolidays, m_added->text().trimmed(), {});
    saveIfSet(settings, SettingsKeys::RemovedHolidays, m_removed->text().trimmed(), {});
    saveIfSet(settings, SettingsKeys::VacationDays, QString::number(m_vacation->value()),
              QStringLiteral("0"));
    saveIfSet(settings, SettingsKeys::CalendarBalance,
              m_calendarBalance->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
              QStringLiteral("0"));
}
