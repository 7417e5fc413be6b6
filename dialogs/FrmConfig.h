#pragma once

#include "dialogs/SatelliteWindow.h"

class QLabel;
class SpinBar;
class ValueField;
class WorkdayModel;

// The working-hours editor: today's start and planned end of work, set with
// four spin bars whose rules keep start <= end <= 24:00. "OK" hands them to
// the day's model.
class FrmConfig : public SatelliteWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 21;

    // `formState`: the program's record of this window.
    FrmConfig(QWidget& clock, WorkdayState& state, WorkdayModel& model, std::uint8_t& formState);

    // Puts a new planned end on the end bars, as "Heute keine Pause" moves it.
    void ShowEnd(int hour, int minute);

    SpinBar* VScrollAbStunden() const { return m_vScrollAbStunden; }
    SpinBar* VScrollAbMinuten() const { return m_vScrollAbMinuten; }
    SpinBar* VScrollAeStunden() const { return m_vScrollAeStunden; }
    SpinBar* VScrollAeMinuten() const { return m_vScrollAeMinuten; }
    ValueField* TextAbStunden() const { return m_textAbStunden; }
    ValueField* TextAbMinuten() const { return m_textAbMinuten; }
    ValueField* TextAeStunden() const { return m_textAeStunden; }
    ValueField* TextAeMinuten() const { return m_textAeMinuten; }

signals:
    // Start and end were saved; PlannedMinutes holds the new length of the day.
    void saved();

protected:
    void MnuOK() override;

private:
    void VScrollAbStundenChange();
    void VScrollAbMinutenChange();
    void VScrollAeStundenChange();
    void VScrollAeMinutenChange();
    // The hours are equal and the end minute lies before the start minute.
    bool endBeforeStartMinute() const;

    WorkdayModel& m_model;
    QLabel* m_label1;
    QLabel* m_label2;
    ValueField* m_textAbStunden;
    SpinBar* m_vScrollAbStunden;
    ValueField* m_textAbMinuten;
    SpinBar* m_vScrollAbMinuten;
    ValueField* m_textAeStunden;
    SpinBar* m_vScrollAeStunden;
    ValueField* m_textAeMinuten;
    SpinBar* m_vScrollAeMinuten;
    bool m_loading = true; // the rules wait until all four bars hold their values
};
