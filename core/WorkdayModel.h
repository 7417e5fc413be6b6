#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

class Clock;
class MessageService;
class SettingsStore;
struct WorkdayState;

// The rules of the working day: setting today's start and planned end once per
// calendar day, "Heute keine Pause", and the remaining time with its texts.
class WorkdayModel : public QObject
{
    Q_OBJECT
public:
    struct Remaining
    {
        int value = 0;   // minutes left, 0 in the end-of-work state
        QString caption; // "2:05 Std.", "07 Min." or "Feierabend!"
        bool endOfWork = false;
        QString trayText; // "Noch ... bis zum Feierabend um HH:MM Uhr "
    };

    WorkdayModel(SettingsStore& settings, const Clock& clock, WorkdayState& state, MessageService& messages,
                 QObject* parent = nullptr);

    // The clock the day is planned by; the wizard dates its changes of the plan with it.
    const Clock& clock() const { return m_clock; }

    // Sets today's start and planned end in the store from the working time,
    // once per calendar day. `loggedBegin`, when valid, is today's start as the
    // log already holds it (a store that lost the day must not move it).
    void ActivateProgress(const QTime& loggedBegin = {});
    // A new calendar day: "Heute keine Pause" and its moved minutes start fresh.
    void StartNewDayFlags();
    // "Heute keine Pause" as the store kept it, at the start.
    void LoadNoBreakFromStore();
    // The log opened today's section: a reopened day takes the log's flag, a new one starts fresh.
    void adoptOpenedDay(bool reopened, bool loggedNoBreak);
    // Whether `date` is a day off in the weekday plan: no end-of-work notice then.
    void updateDayOff(const QDate& date);
    // Loads start and end from the store into the state (defaults 09:30 and 18:30).
    void LoadDayFromStore();
    // Today's start and planned end as the user set them: saved, and the clock follows.
    // The editor keeps start <= end <= 24:00.
    void setPlannedDay(int startHour, int startMinute, int endHour, int endMinute);
    // The "Heute keine Pause" command; its check mark is the state's NoBreak.
    void ToggleNoBreak();
    Remaining RemainingTime(int hour, int minute) const;
    // Today's working time made a day that ends by midnight, at the last ActivateProgress.
    bool workingTimeValid() const { return m_workingTimeValid; }

    // "8:30 Std." for 510, "07 Min." for 7.
    static QString remainingCaption(int minutes);
    static QString endOfWorkCaption() { return QStringLiteral("Feierabend!"); }

signals:
    // Start or end changed: the bar's maximum and an open editor follow.
    void plannedEndChanged();
    // The day's log entry must carry the new state at once.
    void logEntryDue();

private:
    // The planned end moved by `minutes` on a 24-hour clock, in minutes of the day.
    int shiftedEnd(int minutes) const;
    void moveEnd(int minutes);

    SettingsStore& m_settings;
    const Clock& m_clock;
    WorkdayState& m_state;
    MessageService& m_messages;
    bool m_workingTimeValid = false;
};
