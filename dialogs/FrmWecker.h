#pragma once

#include "dialogs/SatelliteWindow.h"

class QCheckBox;
class QLabel;
class SettingsStore;
class SpinBar;
class ValueField;

// The alarm dialog: the alarm's hour and minute and whether it is armed. Any
// change of the time arms it; "OK" saves all three.
class FrmWecker : public SatelliteWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 24;

    // `formState`: the program's record of this window.
    FrmWecker(QWidget& clock, WorkdayState& state, SettingsStore& settings, std::uint8_t& formState);

    // The alarm as the store keeps it, at the start; afterwards only "OK" here changes it.
    static void loadAlarm(WorkdayState& state, SettingsStore& settings);

    SpinBar* VScrollAbStunden() const { return m_vScrollAbStunden; }
    SpinBar* VScrollAbMinuten() const { return m_vScrollAbMinuten; }
    ValueField* TextAbStunden() const { return m_textAbStunden; }
    ValueField* TextAbMinuten() const { return m_textAbMinuten; }
    QCheckBox* CheckAlarm() const { return m_checkAlarm; }

protected:
    void MnuOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // 24 and 60 turn into 0, the field shows the value, and a change by the user arms the alarm.
    void VScrollChange(SpinBar* bar, ValueField* field, int wrapAt);

    SettingsStore& m_settings;
    QLabel* m_label1;
    ValueField* m_textAbStunden;
    SpinBar* m_vScrollAbStunden;
    ValueField* m_textAbMinuten;
    SpinBar* m_vScrollAbMinuten;
    QCheckBox* m_checkAlarm;
    QLabel* m_label2;
};
