#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/ProgramVersion.h"
#endif
#include "update/UpdateFetcher.h"

#include <functional>
#include <QObject>
#include <QTimer>

class PopUpService;
class QNetworkAccessManager;
class SettingsStore;
struct WorkdayState;

// While the program runs, asks the update server every 15 minutes whether a
// newer version is offered, until one answer has been evaluated. The request
// never blocks the clock; a failure is shown only with ShowUpdateError 1.
class InternetUpdateCheck : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        WorkdayState& state;
        PopUpService& popUps;
        QNetworkAccessManager& network;
        std::function<bool()> isOnline; // empty: OnlineState::IsOnline
        UpdateFetcher::Limits limits = {};
        ProgramVersion running = ProgramVersion::current();
    };

    static constexpr int TicksPerCheck = 15;

    explicit InternetUpdateCheck(Services services, QObject* parent = nullptr);

    // The start-up step: resets the state, reads ShowUpdateError, and runs
    // Timer5 only when AutoInternetUpdate is 1 now.
    void start(bool autoInternetUpdate);

    // One minute of Timer5.
    void Timer5Tick();
    void CheckUpdate();

    const QTimer& timer5() const { return m_timer5; }
    bool checking() const { return m_fetcher.busy(); }

signals:
    // An answer was evaluated or the attempt failed.
    void checkFinished();

private:
    void onReply(const UpdateFetcher::Result& result);
    void failure(const QString& description);

    Services m_s;
    QTimer m_timer5;
    UpdateFetcher m_fetcher;
};
