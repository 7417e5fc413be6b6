#include "core/ClockTick.h"

#include "core/AbsenceTracker.h"
#include "core/Clock.h"
#include "core/ClockFace.h"
#include "core/GermanCalendar.h"
#include "core/PopUpService.h"
#include "core/SettingsStore.h"
#include "core/SoundService.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "timelog/LogWriter.h"

#include <QFileInfo>
#include <QList>

ClockTick::ClockTick(const Services& services, QObject* parent) : QObject(parent), m_s(services)
{
    m_beepTimer.setInterval(1000);
    connect(&m_beepTimer, &QTimer::timeout, this, &ClockTick::BeepTick);
    // Decoding comes after play() has returned: a file that fails then beeps as a missing one.
    connect(&m_s.sound, &SoundService::playbackFailed, &m_beepTimer, qOverload<>(&QTimer::start));
}

bool ClockTick::at(const QTime& t, int hour, int minute)
{
    // An end of work at 24:00 comes at midnight.
    if (hour == 24 && minute == 0)
        hour = 0;
    return t.hour() == hour && t.minute() == minute && t.second() == 0;
}

void ClockTick::Tick()
{
    // The new log day waits with events running; a tick meanwhile is caught up later.
    if (m_inTick)
        return;
    m_inTick = true;

    const QDateTime now = m_s.clock.now();
    const QDateTime before = m_last;
    // Whole seconds since the epoch: two ticks 999 ms apart may lie in different seconds.
    const qint64 gap = before.isValid() ? now.toSecsSinceEpoch() - before.toSecsSinceEpoch() : 0;
    QList<QDateTime> seconds;
    if (gap > 1 && gap <= MaxCatchUpSeconds) {
        for (qint64 i = gap - 1; i >= 1; --i)
            seconds.append(now.addSecs(-i));
    }
    if (gap != 0 || !before.isValid())
        seconds.append(now);
    m_last = now;

    const bool jumpedToNewDay = gap > MaxCatchUpSeconds && now.date() > before.date();
    if (jumpedToNewDay) {
        startDayAfterJump(before);
    } else {
        // A catch-up across midnight meets 00:00:00 and opens the new day there.
        for (const QDateTime& t : seconds)
            timeOfDayLogEvents(t);
    }
    if (m_dayWaiting && !absent()) {
        m_dayWaiting = false;
        startDay();
    }

    if (++m_ticksSinceSave == m_s.state.AutoSaveTicks) {
        m_ticksSinceSave = 0;
        m_s.log.WriteLogEntry();
    }

    // The log's new day may have waited: show the time as it is now.
    const QDateTime shown = m_s.clock.now();
    m_s.face.showTime(shown.time().hour(), shown.time().minute(), shown.time().second(),
                      GermanCalendar::weekdayShort(shown.date().dayOfWeek()));

    for (const QDateTime& t : seconds)
        timeOfDayNotices(t);

    checkSettingsStore();
    const WorkdayModel::Remaining remaining =
        m_s.model.RemainingTime(shown.time().hour(), shown.time().minute());
    m_s.face.showRemaining(remaining);
    // After the face: the clock says "Feierabend!" before the wallpaper may ask for a picture.
    if (remaining.endOfWork)
        emit endOfWork();
    m_s.face.keepOnDesktop();
    m_inTick = false;
    emit ticked();
}

void ClockTick::timeOfDayLogEvents(const QDateTime& t)
{
    if (at(t.time(), 23, 59))
        m_s.log.WriteLogEntryAt(t);
    if (at(t.time(), 0, 0)) {
        if (absent()) {
            m_dayWaiting = true;
            return;
        }
        m_dayWaiting = false;
        m_s.model.StartNewDayFlags();
        // The plan of the day before runs on, but a day off is a day off from its first second.
        m_s.model.updateDayOff(t.date());
        m_s.log.ActivateLogfile();
        emit newDay();
    }
}

void ClockTick::startDayAfterJump(const QDateTime& before)
{
    // The old day's last write, at the last second the program saw of it.
    m_s.log.WriteLogEntryAt(before);
    if (absent()) {
        m_dayWaiting = true;
        return;
    }
    startDay();
}

bool ClockTick::absent() const
{
    return m_absence && m_absence->isOpen();
}

void ClockTick::startDay()
{
    m_dayWaiting = false;
    m_s.model.StartNewDayFlags();
    m_s.model.ActivateProgress();
    m_s.model.LoadDayFromStore();
    m_s.log.ActivateLogfile();
    emit newDay();
}

void ClockTick::checkSettingsStore()
{
    const std::uint8_t failed = m_s.settings.saveFailed() ? 1 : 0;
    if (failed == m_s.state.SettingsError)
        return;
    m_s.state.SettingsError = failed;
    if (failed && !m_settingsNoticeShown) {
        m_settingsNoticeShown = true;
        m_s.popUp.ShowPopUp(
            QStringLiteral("Einstellungen nicht gespeichert"),
            QStringLiteral("Kalotrix kann seine Einstellungen nicht speichern. Bitte prüfen Sie, "
                           "ob die Einstellungsdatei beschreibbar ist und der Datenträger Platz hat."),
            0, false);
    }
}

void ClockTick::timeOfDayNotices(const QDateTime& t)
{
    const QString hhmm = GermanCalendar::formatHourMinute(t.time().hour(), t.time().minute());
    if (m_s.state.AlarmEnabled == 1 && at(t.time(), m_s.state.AlarmStunden, m_s.state.AlarmMinuten)) {
        ActivateSound(0);
        m_s.popUp.ShowPopUp(
            QStringLiteral("Wecker"),
            QStringLiteral("Die von Ihnen eingestellte Weckzeit wurde erreicht. Wir haben jetzt ") + hhmm +
                QStringLiteral(" Uhr. Klicken Sie hier, um den Wecker zu konfigurieren."),
            60, false);
    }
    if (m_s.state.DayOff == 0 && m_s.state.WarningMinutes > 0) {
        const int end = m_s.state.AeStunden * 60 + m_s.state.AeMinuten;
        const int warnAt = end - m_s.state.WarningMinutes;
        // A day shorter than the warning has none: the warning would come before the work began.
        if (warnAt > m_s.state.AbStunden * 60 + m_s.state.AbMinuten &&
            at(t.time(), warnAt / 60, warnAt % 60)) {
            const int n = m_s.state.WarningMinutes;
            m_s.popUp.ShowPopUp(
                QStringLiteral("Noch %1 %2 bis zum Feierabend")
                    .arg(n)
                    .arg(n == 1 ? QStringLiteral("Minute") : QStringLiteral("Minuten")),
                QStringLiteral("Wir haben jetzt ") + hhmm + QStringLiteral(" Uhr. Sie haben um ") +
                    GermanCalendar::formatHourMinute(m_s.state.AeStunden, m_s.state.AeMinuten) +
                    QStringLiteral(" Uhr Feierabend."),
                messageSeconds(), false);
            if (m_s.state.Signal == 1)
                ActivateSound(1);
        }
    }
    if (m_s.state.DayOff == 0 && at(t.time(), m_s.state.AeStunden, m_s.state.AeMinuten)) {
        if (m_s.state.Meldung == 1) {
            const int lastWorkDay = m_s.settings.read(SettingsKeys::LastWorkDay);
            // An end at 24:00 comes at the next day's 00:00:00; the work ended on the day before.
            const QDate workDay = m_s.state.AeStunden == 24 ? t.date().addDays(-1) : t.date();
            const bool weekend = lastWorkDay == workDay.dayOfWeek();
            const QString text =
                QStringLiteral("Wir haben jetzt ") + hhmm + QStringLiteral(" Uhr. Sie arbeiten heute seit ") +
                GermanCalendar::formatHourMinute(m_s.state.AbStunden, m_s.state.AbMinuten) +
                (weekend ? QStringLiteral(" Uhr. Kalotrix wünscht Ihnen ein schönes Wochenende.")
                         : QStringLiteral(" Uhr. Kalotrix wünscht Ihnen einen schönen Feierabend."));
            m_s.popUp.ShowPopUp(QStringLiteral("Sie haben Feierabend!"), text, messageSeconds(), false);
        }
        if (m_s.state.Signal == 1)
            ActivateSound(1);
    }
}

int ClockTick::messageSeconds() const
{
    qint64 seconds = 60;
    if (!SettingsStore::toNumber(m_s.settings.readText(SettingsKeys::MessageTime), &seconds) || seconds < 0)
        seconds = 60;
    return static_cast<int>(qMin<qint64>(seconds, 24 * 3600));
}

void ClockTick::ActivateSound(int which)
{
    QString name;
    if (which == 0)
        name = QStringLiteral("wecker.wav");
    else if (which == 1)
        name = QStringLiteral("feierabend.wav");
    else
        return;
    const QString path = AppPaths::join(m_s.dataDir, name);
    if (QFileInfo(path).isFile() && m_s.sound.hasAudioOutput() && m_s.sound.play(path))
        return;
    m_beepTimer.start();
}

void ClockTick::BeepTick()
{
    if (m_beeps == 3) {
        m_beepTimer.stop();
        m_beeps = 0;
    }
    m_s.sound.beep();
    ++m_beeps;
}
