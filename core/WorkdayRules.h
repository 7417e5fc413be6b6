#pragma once

#include <functional>
#include <memory>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class AbsenceTracker;
class Clock;
class PresenceSource;
class SettingsStore;
class WorkdayModel;
struct WorkdayState;

// Puts the opt-in rules of the advanced settings on the running day: the
// warning, today's day off, the flextime line and absences as breaks.
class WorkdayRules : public QObject
{
    Q_OBJECT
public:
    using PresenceFactory = std::function<std::unique_ptr<PresenceSource>()>;
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        WorkdayState& state;
        WorkdayModel& model;
        AbsenceTracker& absence;
        PresenceFactory newPresenceSource;
        // The flextime line from the logs of every year counted.
        std::function<QString()> flexTimeLine;
    };

    explicit WorkdayRules(Services services, QObject* parent = nullptr);
    ~WorkdayRules() override;

    // The start's share: the warning, the flextime line, the unreadable settings.
    void applyAtStart();
    // The clock takes the opt-in settings: the warning, today's day off, the flextime line.
    void applyAdvancedSettings();
    // Absences as breaks: connects the presence source when the option is on, and only then.
    void applyPresence();
    // The flextime line of the menu and the tray.
    void refreshFlexTime();
    // Names settings of the opt-in rules that cannot be read, each once per run.
    void noticeUnreadableSettings();
    // Whether anything tells a lock or idle time; the answer comes as presenceProbed.
    void probePresence();
    // Nothing is asked any more: the program ends.
    void stop();

    // The presence source while absences count as breaks, or null.
    PresenceSource* presence() const { return m_presence.get(); }

signals:
    void notice(const QString& title, const QString& text);
    void presenceProbed(bool available);
    // The log is written before the computer suspends.
    void logEntryDue();

private:
    Services m_services;
    std::unique_ptr<PresenceSource> m_presence;
    QTimer m_presencePoll;
    QElapsedTimer m_monotonic; // stands still during a suspend
    PresenceSource* m_presenceProbe = nullptr;
    QStringList m_settingWarnings; // already named in a notice
};
