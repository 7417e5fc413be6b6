/*
 * Edits the start and end of the working day with four spin bars, each mirrored by a field. A
 * bar's change runs its handler, which corrects the bar if the start would pass the end or the end
 * would pass 24:00, and then copies the value to the field. Until that copy the field still holds
 * the last accepted value, which the hour handlers use to undo a refused step. MnuOK passes the
 * four values to the model.
 */
#include "dialogs/FrmConfig.h"

#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "dialogs/SpinBar.h"
#include "dialogs/ValueField.h"

namespace {

// In the round outline the upper label would touch the edge at the design's place.
constexpr int Lower = 30; // twips

} // namespace

// The two rows lie 540 twips apart, and the labels stand 225 twips above their fields. The hour
// bar of the end is given 24 where that of the start is given 23, so that 24:00 can be an end but
// not a start.
FrmConfig::FrmConfig(QWidget& clock, WorkdayState& state, WorkdayModel& model, std::uint8_t& formState)
    : SatelliteWindow(clock, state, formState, HelpTopic, QStringLiteral("MnuConfig"),
                      QStringLiteral("Popup")),
      m_model(model),
      m_label1(addLabel(QStringLiteral("Label1"), QStringLiteral("Arbeitsbeginn:"), 180, Lower + 225)),
      m_label2(addLabel(QStringLiteral("Label2"), QStringLiteral("Arbeitsende:"), 180, Lower + 765)),
      m_textAbStunden(addField(QStringLiteral("TextAbStunden"), 180, Lower + 450)),
      m_vScrollAbStunden(addSpinBar(QStringLiteral("VScrollAbStunden"), 585, Lower + 450, 23)),
      m_textAbMinuten(addField(QStringLiteral("TextAbMinuten"), 855, Lower + 450)),
      m_vScrollAbMinuten(addSpinBar(QStringLiteral("VScrollAbMinuten"), 1260, Lower + 450, 59)),
      m_textAeStunden(addField(QStringLiteral("TextAeStunden"), 180, Lower + 990)),
      m_vScrollAeStunden(addSpinBar(QStringLiteral("VScrollAeStunden"), 585, Lower + 990, 24)),
      m_textAeMinuten(addField(QStringLiteral("TextAeMinuten"), 855, Lower + 990)),
      m_vScrollAeMinuten(addSpinBar(QStringLiteral("VScrollAeMinuten"), 1260, Lower + 990, 59))
{
    setWindowTitle(QStringLiteral("Arbeitszeit"));
    setLabelsDrag(true);
    connect(m_vScrollAbStunden, &SpinBar::valueChanged, this, &FrmConfig::VScrollAbStundenChange);
    connect(m_vScrollAbMinuten, &SpinBar::valueChanged, this, &FrmConfig::VScrollAbMinutenChange);
    connect(m_vScrollAeStunden, &SpinBar::valueChanged, this, &FrmConfig::VScrollAeStundenChange);
    connect(m_vScrollAeMinuten, &SpinBar::valueChanged, this, &FrmConfig::VScrollAeMinutenChange);

    // Set one by one under the rules, the start would be pulled to the end
    // bars' initial zero: the stored day is shown as it is.
    const std::pair<SpinBar*, ValueField*> pairs[] = {{m_vScrollAbStunden, m_textAbStunden},
                                                      {m_vScrollAbMinuten, m_textAbMinuten},
                                                      {m_vScrollAeStunden, m_textAeStunden},
                                                      {m_vScrollAeMinuten, m_textAeMinuten}};
    // The order has to match `pairs`, as the loop joins them by index.
    const int values[] = {state.AbStunden, state.AbMinuten, state.AeStunden, state.AeMinuten};
    for (int i = 0; i < 4; ++i) {
        pairs[i].first->setValue(values[i]);
        // The field is filled here too, so that it does not depend on the bar reporting a change.
        // It shows what the bar took, not the stored number.
        pairs[i].second->showValue(pairs[i].first->value());
    }
    m_loading = false;
    Load();
}

// Equal minutes do not count, so a day may end at the minute it starts. A start of 16:30 with an
// end of 16:10 gives true; with different hours the minutes do not matter.
bool FrmConfig::endBeforeStartMinute() const
{
    return m_vScrollAbStunden->value() == m_vScrollAeStunden->value() &&
           m_vScrollAeMinuten->value() < m_vScrollAbMinuten->value();
}

// Raising the start hour past the end stops it at the end's hour. If the minutes do not fit there,
// the hour goes back to the field's: with 15:30 to 16:10, a step to 16 would give 16:30, so the
// bar returns to 15.
void FrmConfig::VScrollAbStundenChange()
{
    if (!m_loading) {
        if (m_vScrollAeStunden->value() < m_vScrollAbStunden->value())
            m_vScrollAbStunden->setValue(m_vScrollAeStunden->value());
        if (endBeforeStartMinute())
            m_vScrollAbStunden->setValue(m_textAbStunden->shownValue());
    }
    m_textAbStunden->showValue(m_vScrollAbStunden->value());
}

// Within the same hour the start minute stops at the end minute: with an end of 16:10 and a start
// hour of 16, minute 25 becomes 10.
void FrmConfig::VScrollAbMinutenChange()
{
    if (!m_loading && m_vScrollAbStunden->value() == m_vScrollAeStunden->value() &&
        m_vScrollAbMinuten->value() >= m_vScrollAeMinuten->value())
        m_vScrollAbMinuten->setValue(m_vScrollAeMinuten->value());
    m_textAbMinuten->showValue(m_vScrollAbMinuten->value());
}

// Mirrors the start hour's rules and adds the limit of the day: from 23:30 a step to 24 would give
// 24:30, so the bar goes back to 23.
void FrmConfig::VScrollAeStundenChange()
{
    if (!m_loading) {
        if (m_vScrollAeStunden->value() < m_vScrollAbStunden->value())
            m_vScrollAeStunden->setValue(m_vScrollAbStunden->value());
        if (endBeforeStartMinute())
            m_vScrollAeStunden->setValue(m_textAeStunden->shownValue());
        // 24:00 is the latest end.
        if (m_vScrollAeStunden->value() == 24 && m_vScrollAeMinuten->value() > 0)
            m_vScrollAeStunden->setValue(m_textAeStunden->shownValue());
    }
    m_textAeStunden->showValue(m_vScrollAeStunden->value());
}

// Within the start's hour the end minute cannot drop below the start minute, and at hour 24 it is
// held at 0.
void FrmConfig::VScrollAeMinutenChange()
{
    if (!m_loading) {
        if (m_vScrollAbStunden->value() == m_vScrollAeStunden->value() &&
            m_vScrollAbMinuten->value() >= m_vScrollAeMinuten->value())
            m_vScrollAeMinuten->setValue(m_vScrollAbMinuten->value());
        if (m_vScrollAeStunden->value() == 24)
            m_vScrollAeMinuten->setValue(0);
    }
    m_textAeMinuten->showValue(m_vScrollAeMinuten->value());
}

void FrmConfig::ShowEnd(int hour, int minute)
{
    // Through 0 minutes, so that an end of 24:00 is not refused for the old minute.
    m_vScrollAeMinuten->setValue(0);
    // The hour goes before the minute, because at hour 24 the minute handler resets any minute to
    // 0. From 24:00 to 23:45 the steps are minute 0, hour 23, minute 45.
    m_vScrollAeStunden->setValue(hour);
    m_vScrollAeMinuten->setValue(minute);
}

void FrmConfig::MnuOK()
{
    // The model is updated before `saved` goes out, so receivers already find the new day there.
    // No check is made here; the values are as the handlers left them.
    m_model.setPlannedDay(m_vScrollAbStunden->value(), m_vScrollAbMinuten->value(),
                          m_vScrollAeStunden->value(), m_vScrollAeMinuten->value());
    emit saved();
    close();
}
