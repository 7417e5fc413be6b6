#pragma once

#include <cstdint>
#include <QDialog>
#include <QMenu>

class Autostart;
class LogWriter;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class SettingsStore;
class SpinBar;
class ValueField;
class WorkdayModel;
struct WorkdayState;

// The configuration wizard: working time, break, autostart and log in four
// steps, a summary in the fifth. Nothing is stored before "Fertig stellen".
class FrmInput : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        WorkdayState& state;
        WorkdayModel& model;
        LogWriter& log;
        Autostart& autostart;
        std::uint8_t& WizardOpen; // the program's record of this window
    };
    // At the first start the start-up sequence sets up the day and the log
    // itself once the wizard has closed; opened later, the wizard does it.
    enum class Opening
    {
        StartUp,
        Menu
    };

    static constexpr int Steps = 5;
    static constexpr int HelpTopic = 22;

    explicit FrmInput(const Services& services, Opening opening = Opening::Menu, QWidget* parent = nullptr);
    ~FrmInput() override;

    // "&Weiter >" and, on the last step, "Fertig stellen".
    void CmdOKClick();
    // "< &Zurück".
    void CmdWeiterClick();

    int step() const;
    QMenu* menu() { return &m_mnuPopUp; }

    // Four digits hhmm of the presence time: work plus break.
    static QString workingTimeText(int hours, int minutes, int breakMinutes);

signals:
    // "Fertig stellen" set today's start and end anew: the running clock takes them.
    void workingTimeApplied();

protected:
    void done(int result) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_step = 1;
    QWidget* buildFrame1();
    QWidget* buildFrame2();
    QWidget* buildFrame3();
    QWidget* buildFrame4();
    QWidget* buildFrame5();
    // A value field with its spin bar, the field showing each new value.
    QWidget* spinPair(const QString& textName, const QString& barName, int max, ValueField*& field,
                      SpinBar*& bar);
    void showStep(int step);
    void fillSummary();
    void Finish();

    Services m_s;
    Opening m_opening;
    QLabel* m_lblTitel;
    QLabel* m_image1;
    QStackedWidget* m_frames;
    QPushButton* m_cmdWeiter;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdAbbrechen;
    ValueField* m_text1 = nullptr;
    SpinBar* m_vScroll1 = nullptr;
    ValueField* m_text2 = nullptr;
    SpinBar* m_vScroll2 = nullptr;
    ValueField* m_text3 = nullptr;
    SpinBar* m_vScroll3 = nullptr;
    QCheckBox* m_checkAutoStart = nullptr;
    QCheckBox* m_checkLogFile = nullptr;
    QLabel* m_lblArbeitszeit = nullptr;
    QLabel* m_lblPause = nullptr;
    QLabel* m_lblAutostart = nullptr;
    QLabel* m_lblLogdatei = nullptr;
    QMenu m_mnuPopUp;
    bool m_unloaded = false;
};
