#pragma once

#include <array>
#include <functional>
#include <QDate>
#include <QDialog>
#include <QString>

class CalendarSettingsBox;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class SettingsStore;

// "Erweiterte Einstellungen": the working time of each weekday, the flextime
// balance, the warning before the end of work and the legal break. Every
// option is off until chosen here; "OK" stores them all and emits `saved`.
class FrmErweitert : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 25;

    // `today` is the start the balance proposes when none is stored.
    FrmErweitert(SettingsStore& settings, const QDate& today, QWidget* parent = nullptr);

    // 1 = Monday ... 7 = Sunday.
    QLineEdit* dayField(int dayOfWeek) const { return m_days.at(dayOfWeek - 1); }
    QCheckBox* dayOffBox(int dayOfWeek) const { return m_daysOff.at(dayOfWeek - 1); }
    QCheckBox* flexTimeBox() const { return m_checkFlexTime; }
    QDateEdit* flexStartField() const { return m_dateFlexStart; }
    QLineEdit* flexBalanceField() const { return m_textFlexBalance; }
    QSpinBox* warningField() const { return m_spinWarning; }
    QCheckBox* legalBreakBox() const { return m_checkLegalBreak; }
    QCheckBox* absenceBox() const { return m_checkAbsence; }
    QSpinBox* absenceField() const { return m_spinAbsence; }
    QCheckBox* reminderBox() const { return m_checkReminder; }
    // Whether the desktop tells locks, suspend or idle time; without, the rule stays off.
    void setPresenceAvailable(bool available);
    // The idle time's source in use, shown as "Erkannt über: ..."; empty: none.
    void setIdleSource(const QString& name);
    QLineEdit* updateServerField() const { return m_textUpdateServer; }
    QLineEdit* updateKeyField() const { return m_textUpdateKey; }
    CalendarSettingsBox* calendarBox() const { return m_calendar; }
    QLineEdit* logFolderField() const { return m_textLogFolder; }
    QLineEdit* computerNameField() const { return m_textComputerName; }

    // The local data folder, whose log switching "Logordner" on offers to copy.
    void setDataDir(const QString& dataDir) { m_dataDir = dataDir; }
    // Asks a yes/no question (the copy of the local log); a message box unless set.
    void setQuestion(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }
    // Letters, digits and "-", or empty (the host name).
    static bool isComputerName(const QString& text);
    // Where the folder chooser opens: the typed folder, else the home folder.
    static QString folderChooserStart(const QString& text);
    // "Datei dieses Rechners im Logordner: kalotrix-<name>.JJJJ" for the typed name.
    QString ownFileText() const;
    QLabel* ownFileLabel() const { return m_labelOwnFile; }

    // An http or https address with a host, or empty (no server).
    static bool isServerAddress(const QString& text);
    // An Ed25519 public key in base64 (32 bytes), or empty (every update refused).
    static bool isPublicKey(const QString& text);

    // Checks the fields and stores them; a field that cannot be read is named
    // in a message and nothing is stored.
    void accept() override;

    // "8:30" or "08:30" as "0830", empty as empty; a null text for anything else.
    static QString workingTimeFromField(const QString& text);
    // "0830" as "08:30"; other stored text as it is.
    static QString fieldFromWorkingTime(const QString& stored);

signals:
    void saved();

private:
    SettingsStore& m_settings;
    QDate m_today;
    std::array<QLineEdit*, 7> m_days{};
    std::array<QCheckBox*, 7> m_daysOff{};
    QCheckBox* m_checkFlexTime;
    QDateEdit* m_dateFlexStart;
    QLineEdit* m_textFlexBalance;
    QSpinBox* m_spinWarning;
    QCheckBox* m_checkLegalBreak;
    QCheckBox* m_checkAbsence;
    QSpinBox* m_spinAbsence;
    QCheckBox* m_checkReminder;
    QLabel* m_labelPresence;
    QLabel* m_labelIdleSource;
    QLineEdit* m_textUpdateServer;
    QLineEdit* m_textUpdateKey;
    CalendarSettingsBox* m_calendar;
    QLineEdit* m_textLogFolder;
    QLineEdit* m_textComputerName;
    QLabel* m_labelOwnFile;
    QString m_dataDir;
    std::function<bool(const QString&)> m_ask;
    QTabWidget* m_tabs;

    // Shows the page that holds `field` and puts the cursor there.
    void showField(QWidget* field);

    // Checks and stores "Logordner" and the computer's name; false when a field is wrong.
    bool acceptLogFolder();
};
