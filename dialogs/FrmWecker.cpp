/*
 * Lets the user set the alarm's hour and minute with two spin bars and arm it with a check box.
 * The constructor fills them from WorkdayState, changes of the bars run through VScrollChange(),
 * and MnuOK() copies all three values to the state and the store. Until then edits live in the
 * widgets alone, so closing by "Abbrechen" drops them.
 */
#include "dialogs/FrmWecker.h"

#include "core/DesktopPlacement.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kTwips = DesktopPlacement::TwipsPerPixel;

} // namespace

// The bars reach 24 and 60, one past the last valid value, so that VScrollChange() can notice a
// step over the top.
FrmWecker::FrmWecker(QWidget& clock, WorkdayState& state, SettingsStore& settings, std::uint8_t& formState)
    : SatelliteWindow(clock, state, formState, HelpTopic, QStringLiteral("MnuPopUp"),
                      QStringLiteral("PopUp")),
      m_settings(settings),
      m_label1(addLabel(QStringLiteral("Label1"), QStringLiteral("Weckzeit:"), 180, 412)),
      m_textAbStunden(addField(QStringLiteral("TextAbStunden"), 180, 637)),
      m_vScrollAbStunden(addSpinBar(QStringLiteral("VScrollAbStunden"), 585, 637, 24)),
      m_textAbMinuten(addField(QStringLiteral("TextAbMinuten"), 855, 637)),
      m_vScrollAbMinuten(addSpinBar(QStringLiteral("VScrollAbMinuten"), 1260, 637, 60)),
      m_checkAlarm(new QCheckBox(this)),
      m_label2(addLabel(QStringLiteral("Label2"), QStringLiteral("aktivieren"), 470, 997))
{
    setWindowTitle(QStringLiteral("Wecker"));
    const QString tip = QStringLiteral("Aktiviert den Wecker");
    m_checkAlarm->setObjectName(QStringLiteral("CheckAlarm"));
    m_checkAlarm->setToolTip(tip);
    m_checkAlarm->adjustSize();
    m_label2->setToolTip(tip);

    connect(m_vScrollAbStunden, &SpinBar::valueChanged, this,
            [this] { VScrollChange(m_vScrollAbStunden, m_textAbStunden, 24); });
    connect(m_vScrollAbMinuten, &SpinBar::valueChanged, this,
            [this] { VScrollChange(m_vScrollAbMinuten, m_textAbMinuten, 60); });

    // The form state is still 0 here: showing the stored time arms nothing.
    m_vScrollAbStunden->setValue(state.AlarmStunden);
    m_textAbStunden->showValue(m_vScrollAbStunden->value());
    m_vScrollAbMinuten->setValue(state.AlarmMinuten);
    m_textAbMinuten->showValue(m_vScrollAbMinuten->value());
    // Sets the form state to 1, after which a changed bar ticks the box, so the stored time must
    // be in the bars before this.
    Load();
    // Centred on its caption, as the caption's size is settled now.
    m_checkAlarm->move(180 / kTwips, m_label2->y() + (m_label2->height() - m_checkAlarm->height()) / 2);
    // Comes last, so the stored switch decides and not an earlier change of the bars.
    m_checkAlarm->setChecked(state.AlarmEnabled == 1);
}

void FrmWecker::VScrollChange(SpinBar* bar, ValueField* field, int wrapAt)
{
    // Stepping up from 23 gives 24, which becomes 0; minutes go from 59 by way of 60 to 0 and
    // leave the hour alone. The field is written after the reset, so it ends up showing 0.
    if (bar->value() == wrapAt)
        bar->setValue(0);
    field->showValue(bar->value());
    if (formState() != 0)
        m_checkAlarm->setChecked(true);
}

bool FrmWecker::eventFilter(QObject* watched, QEvent* event)
{
    // The caption switches its box, as captions of check boxes do.
    if (watched == m_label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_checkAlarm->toggle();
        return true;
    }
    return SatelliteWindow::eventFilter(watched, event);
}

// Static, so the alarm can be loaded without creating the window.
void FrmWecker::loadAlarm(WorkdayState& state, SettingsStore& settings)
{
    state.AlarmStunden = settings.read(SettingsKeys::AlarmStunden);
    state.AlarmMinuten = settings.read(SettingsKeys::AlarmMinuten);
    state.AlarmEnabled = settings.read(SettingsKeys::AlarmEnabled);
}

void FrmWecker::MnuOK()
{
    // The state is set first and the store is written from it, so both get the same values.
    // close() then sets the form state back to 0.
    m_state.AlarmStunden = m_vScrollAbStunden->value();
    m_state.AlarmMinuten = m_vScrollAbMinuten->value();
    m_state.AlarmEnabled = m_checkAlarm->isChecked() ? 1 : 0;
    m_settings.SaveSwitch(SettingsKeys::AlarmEnabled, m_state.AlarmEnabled);
    m_settings.SaveInt(SettingsKeys::AlarmStunden, m_state.AlarmStunden);
    m_settings.SaveInt(SettingsKeys::AlarmMinuten, m_state.AlarmMinuten);
    close();
}
