#pragma once

#include <functional>
#include <QDateTime>
#include <QObject>
#include <QString>

class Clock;

// Absence periods from the screen lock, suspend and input idle time: while one
// is open the day's end does not move; when the user is back a period of at
// least the threshold becomes a break. Sources that overlap make one period.
// Also the break reminder: after 6 hours of work without a break of 15
// minutes, and after 9 hours with less than 45 minutes of break in total.
class AbsenceTracker : public QObject
{
    Q_OBJECT
public:
    explicit AbsenceTracker(const Clock& clock, QObject* parent = nullptr);

    void setThresholdMinutes(int minutes) { m_thresholdSeconds = qint64(minutes) * 60; }
    void setReminder(bool on) { m_reminder = on; }
    // Milliseconds since the last input, -1 when unknown; asked only by poll().
    void setIdleQuery(std::function<qint64()> query) { m_idleQuery = std::move(query); }

    // The working day began at `begin`: the reminder counts from there.
    void startDay(const QDateTime& begin);
    // A request to lock (logind's `Lock`): not yet the locked state. Unless
    // setLocked(true) confirms it, it is over at the first input after it.
    void requestLock();
    // The locked state (`LockedHint`, a screensaver's `ActiveChanged`).
    void setLocked(bool locked);
    void setSleeping(bool sleeping);
    // Monotonic milliseconds (not counting a suspend), for clocks(); none: not checked.
    void setMonotonicQuery(std::function<qint64()> query) { m_monotonicQuery = std::move(query); }
    // Whether a wall clock running ahead of the monotonic one counts as a suspend:
    // for when logind cannot announce one in time.
    void setSleepFromClocks(bool on) { m_sleepFromClocks = on; }
    // Every tick: a suspend nobody announced shows as the wall clock running ahead.
    void checkClocks();
    // Once a minute: the idle time and the reminder.
    void poll();
    // Every source closed without a break (the rule was switched off).
    void clear();

    bool isOpen() const { return m_openSince.isValid(); }
    // Where the open absence began; invalid when none is open.
    QDateTime openSince() const { return m_openSince; }

    static QString sixHoursText() { return QStringLiteral("Sie arbeiten seit 6 Stunden ohne Pause."); }
    static QString nineHoursText()
    {
        return QStringLiteral("Sie arbeiten seit 9 Stunden mit weniger als 45 Minuten Pause.");
    }

signals:
    // A period of at least the threshold within one calendar day.
    void absenceEnded(const QDateTime& from, const QDateTime& to);
    // Every source is closed again: the user is back.
    void presenceResumed();
    void reminderDue(const QString& text);

private:
    void open(QDateTime& source, const QDateTime& since);
    void close(QDateTime& source, const QDateTime& at);
    void pollIdle(const QDateTime& now);
    void closeAll(const QDateTime& at);
    void suspended(const QDateTime& from, const QDateTime& to);
    void checkReminder(const QDateTime& now);

    const Clock& m_clock;
    qint64 m_thresholdSeconds = 15 * 60;
    bool m_reminder = false;
    std::function<qint64()> m_idleQuery;
    std::function<qint64()> m_monotonicQuery;
    bool m_sleepFromClocks = false;
    QDateTime m_lastWall;
    qint64 m_lastMonotonic = 0;
    QDateTime m_lastSleepEnd;
    QDateTime m_lockSince;
    bool m_lockConfirmed = false;
    // The last poll of the idle time, and since when input has gone on while a lock is reported.
    QDateTime m_lastPoll;
    QDateTime m_inputSince;
    QDateTime m_sleepSince;
    QDateTime m_idleSince;
    QDateTime m_openSince;
    // The reminder's day
    QDateTime m_dayBegin;
    QDateTime m_lastBreakEnd;
    qint64 m_breakSeconds = 0;
    bool m_sixShown = false;
    bool m_nineShown = false;
};
