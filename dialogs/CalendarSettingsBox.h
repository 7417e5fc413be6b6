#pragma once

#include <array>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class SettingsStore;

// The part of "Erweiterte Einstellungen" for the calendar: the state whose
// public holidays count, the municipal days chosen, dates added and removed,
// the yearly vacation and the balance mode "Soll nach Kalender".
class CalendarSettingsBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CalendarSettingsBox(const SettingsStore& settings, QWidget* parent = nullptr);

    QComboBox* stateField() const { return m_state; }
    QCheckBox* municipalBox(int i) const { return m_municipal.at(i); }
    QLineEdit* addedField() const { return m_added; }
    QSpinBox* vacationField() const { return m_vacation; }
    QCheckBox* calendarBalanceBox() const { return m_calendarBalance; }

    // The first field that cannot be read, with its message; nothing when all can.
    QWidget* check(QString* message) const;
    // Stores the fields; a setting never stored and still at its default stays unstored.
    void save(SettingsStore& settings) const;

private:
    QComboBox* m_state;
    std::array<QCheckBox*, 3> m_municipal{};
    QLineEdit* m_added;
    QLineEdit* m_removed;
    QSpinBox* m_vacation;
    QCheckBox* m_calendarBalance;
};
