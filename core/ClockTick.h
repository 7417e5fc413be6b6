#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class AbsenceTracker;
class Clock;
class ClockFace;
class LogWriter;
class PopUpService;
class SettingsStore;
class SoundService;
class WorkdayModel;
struct WorkdayState;

// The one-second tick of the clock and everything bound to a time of day: the
// log's day-end and new-day writes, the periodic write, the display, the alarm,
// the end of work with its notice and sound, and the remaining time.
class ClockTick : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        WorkdayState& state;
        WorkdayModel& model;
        LogWriter& log;
        PopUpService& popUp;
        SoundService& sound;
        ClockFace& face;
        QString dataDir; // where "wecker.wav" and "feierabend.wav" lie
    };

    explicit ClockTick(const Services& services, QObject* parent = nullptr);

    // One tick. Every whole second since the last tick is handled once; after a
    // jump of more than a minute (suspend, clock set) only the current second
    // counts. A forward change of the date always opens the new day.
    void Tick();
    // 0 = alarm, 1 = end of work: plays the wave file, or beeps when it cannot.
    void ActivateSound(int which);
    // One fallback beep (the beep timer's event).
    void BeepTick();
    bool isBeeping() const { return m_beepTimer.isActive(); }
    // Absence periods: one open at midnight ends the day at its start, and the
    // new day waits for the user to come back.
    void setAbsence(const AbsenceTracker* absence) { m_absence = absence; }
    bool newDayWaiting() const { return m_dayWaiting; }

    static constexpr int MaxCatchUpSeconds = 60;

signals:
    // A new calendar day has begun (at midnight or after a jump): yesterday is finished.
    void newDay();
    // The tick finds the planned end passed (every tick after it; the receivers act once).
    void endOfWork();
    // Every tick, after everything else: the absences compare their clocks.
    void ticked();

private:
    void timeOfDayLogEvents(const QDateTime& t);
    void timeOfDayNotices(const QDateTime& t);
    // After a jump across midnight the new day starts as at a start of the program.
    void startDayAfterJump(const QDateTime& before);
    void startDay();
    bool absent() const;
    void checkSettingsStore();
    // How long the end-of-work notices stay: MessageTime, 60 when it is no number.
    int messageSeconds() const;
    static bool at(const QTime& t, int hour, int minute);

    Services m_s;
    QDateTime m_last;
    bool m_settingsNoticeShown = false;
    bool m_inTick = false;
    const AbsenceTracker* m_absence = nullptr;
    bool m_dayWaiting = false;
    int m_ticksSinceSave = 0;
    int m_beeps = 0; // of the fallback's three
    QTimer m_beepTimer;
};
