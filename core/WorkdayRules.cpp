/*
 * Takes the opt-in rules from the settings and hands them to the objects that act on them: the
 * warning and the flextime text go into the shared state, the day off to the model, absences to
 * the tracker. applyAdvancedSettings can run again after a change of the settings and ends in
 * applyPresence, while applyAtStart leaves presence and day off alone. While absences count, one
 * presence source feeds the tracker by signals, and a timer polls idle time through a callback
 * that reads m_presence.
 */
#include "core/WorkdayRules.h"

#include "core/AbsenceTracker.h"
#include "core/Clock.h"
#include "core/PlanHistory.h"
#include "core/RuleSettings.h"
#include "core/SettingsKeys.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/PresenceSource.h"

WorkdayRules::WorkdayRules(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    // Idle time is asked once a minute, never per tick.
    m_presencePoll.setInterval(60 * 1000);
    connect(&m_presencePoll, &QTimer::timeout, &m_services.absence, &AbsenceTracker::poll);
    m_monotonic.start();
}

WorkdayRules::~WorkdayRules() = default;

void WorkdayRules::applyAtStart()
{
    m_services.state.WarningMinutes = RuleSettings::warningMinutes(m_services.settings);
    refreshFlexTime();
    noticeUnreadableSettings();
}

void WorkdayRules::applyAdvancedSettings()
{
    m_services.state.WarningMinutes = RuleSettings::warningMinutes(m_services.settings);
    m_services.model.updateDayOff(m_services.clock.today());
    refreshFlexTime();
    noticeUnreadableSettings();
    applyPresence();
}

void WorkdayRules::refreshFlexTime()
{
    if (m_services.flexTimeLine)
        m_services.state.FlexTimeText = m_services.flexTimeLine();
}

void WorkdayRules::probePresence()
{
    // A probe still under way answers this call too, as presenceProbed reaches all its listeners.
    if (m_presenceProbe)
        return;
    m_presenceProbe = m_services.newPresenceSource().release();
    m_presenceProbe->setParent(this);
    connect(m_presenceProbe, &PresenceSource::probed, this, [this](bool available, const QString&) {
        // The source is in the middle of its own signal here, so the event loop deletes it later;
        // the cleared pointer lets the next probe begin.
        m_presenceProbe->deleteLater();
        m_presenceProbe = nullptr;
        emit presenceProbed(available);
    });
    m_presenceProbe->probe();
}

void WorkdayRules::stop()
{
    m_presencePoll.stop();
}

void WorkdayRules::applyPresence()
{
    SettingsStore& settings = m_services.settings;
    AbsenceTracker& absence = m_services.absence;
    const bool on = RuleSettings::isOn(settings, SettingsKeys::AbsenceBreaks);
    absence.setThresholdMinutes(RuleSettings::absenceMinutes(settings));
    absence.setReminder(on && RuleSettings::isOn(settings, SettingsKeys::BreakReminder));
    if (!on) {
        m_presencePoll.stop();
        // The idle callback reads through m_presence, so the queries are cleared before the source
        // is destroyed below.
        absence.setIdleQuery({});
        absence.setMonotonicQuery({});
        absence.setSleepFromClocks(false);
        absence.clear();
        m_presence.reset();
        return;
    }
    // A running source is kept; only the threshold and the reminder above follow the changed
    // settings.
    if (m_presence)
        return;
    std::unique_ptr<PresenceSource> source = m_services.newPresenceSource();
    // Connected before start, so that a signal sent while starting already reaches the tracker. If
    // start fails, the local source and its connections go together, and the next call tries
    // again.
    connect(source.get(), &PresenceSource::lockedChanged, &absence, &AbsenceTracker::setLocked);
    connect(source.get(), &PresenceSource::sleepingChanged, &absence, &AbsenceTracker::setSleeping);
    // On disk before logind suspends: a computer that never wakes keeps its day's end.
    connect(source.get(), &PresenceSource::sleepingChanged, this, [this](bool sleeping) {
        if (sleeping)
            emit logEntryDue();
    });
    connect(source.get(), &PresenceSource::lockRequested, &absence, &AbsenceTracker::requestLock);
    // Without logind's delay a suspend shows only as the wall clock running ahead.
    connect(source.get(), &PresenceSource::sleepAnnouncedChanged, &absence,
            [&absence](bool announced) { absence.setSleepFromClocks(!announced); });
    // Where nothing answers, the rule stays off: nothing is guessed.
    if (!source->start())
        return;
    m_presence = std::move(source);
    absence.setIdleQuery([this] { return m_presence->idleMilliseconds(); });
    absence.setMonotonicQuery([this] { return m_monotonic.elapsed(); });
    // Asked once here, so the tracker has the right value even when the source sent no signal
    // while starting.
    absence.setSleepFromClocks(!m_presence->sleepAnnounced());
    m_presencePoll.start();
}

void WorkdayRules::noticeUnreadableSettings()
{
    QStringList fresh;
    QStringList all = RuleSettings::check(m_services.settings);
    PlanHistory::read(m_services.settings, &all);
    // A warning stays listed for the whole run, so a value repaired and then broken in the same
    // way is not announced again.
    for (const QString& line : all) {
        if (!m_settingWarnings.contains(line))
            fresh.append(line);
    }
    if (fresh.isEmpty())
        return;
    // Each unreadable value is named once per run, not at every change of the settings.
    m_settingWarnings.append(fresh);
    emit notice(QStringLiteral("Einstellungen nicht lesbar"), fresh.join(u'\n'));
}
