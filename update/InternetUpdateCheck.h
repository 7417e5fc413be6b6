#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/ProgramVersion.h"
#endif
#include "update/UpdateFetcher.h"

#include <cstdint>
#include <functional>
#include <QDateTime>
#include <QObject>
#include <QTimer>

class Clock;
class PopUpService;
class SettingsStore;
class UpdateBackend;

// While the program runs, asks the update server every 15 minutes whether a
// newer version is offered, until one answer has been evaluated. The request
// never blocks the clock; a failure is shown only with ShowUpdateError 1.
// Timer5 only wakes the check each minute: the injected clock says when a
// quarter of an hour has passed, so a suspended machine asks at its first
// tick after waking, and a clock set back does not hold the check off.
class InternetUpdateCheck : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        const Clock& clock;
        SettingsStore& settings;
        PopUpService& popUps;
        UpdateBackend& backend;
        std::function<bool()> isOnline; // empty: the backend decides
        UpdateFetcher::Limits limits = {};
        ProgramVersion running = ProgramVersion::current();
    };

    static constexpr int MinutesPerCheck = 15;

    explicit InternetUpdateCheck(Services services, QObject* parent = nullptr);

    // The start-up step: forgets an earlier answer, reads ShowUpdateError, and runs
    // Timer5 only when AutoInternetUpdate is 1 now.
    void start(bool autoInternetUpdate);

    // Timer5, every minute.
    void Timer5Tick();
    void CheckUpdate();

    const QTimer& timer5() const { return m_timer5; }
    bool checking() const { return m_fetcher.busy(); }
    // An answer has been evaluated in this run: no more checks.
    bool checked() const { return m_checked; }

signals:
    // An answer was evaluated or the attempt failed.
    void checkFinished();

private:
    void onReply(const UpdateFetcher::Result& result);
    void failure(const QString& description);

    Services m_s;
    QTimer m_timer5;
    QDateTime m_lastAttempt; // start, or the last check
    bool m_checked = false;
    std::uint8_t m_showError = 0; // ShowUpdateError as read at the start
    UpdateFetcher m_fetcher;
};
