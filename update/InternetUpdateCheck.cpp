/*
 * Polls the update server for version.dat and turns the answer into a pop-up. start() arms the
 * timer, each tick measures the time passed on the injected clock, and when enough has passed
 * CheckUpdate() sends a request whose reply arrives later in onReply(). A reply whose version can
 * be compared sets m_checked, which ends the polling. A failed attempt leaves m_checked clear, so
 * a later tick tries again.
 */
#include "update/InternetUpdateCheck.h"

#include "core/Clock.h"
#include "core/PopUpService.h"
#include "core/SettingsStore.h"
#include "update/ServerVersion.h"

namespace {

const QString kHeader = QStringLiteral("Kalotrix Update");
constexpr int kSeconds = 60;

} // namespace

// m_fetcher is built from m_s, so m_s must stay declared before it in the class.
InternetUpdateCheck::InternetUpdateCheck(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_fetcher(m_s.backend, m_s.limits)
{
    if (!m_s.isOnline)
        m_s.isOnline = [this] { return m_s.backend.isOnline(); };
    m_timer5.setInterval(60000);
    connect(&m_timer5, &QTimer::timeout, this, &InternetUpdateCheck::Timer5Tick);
    connect(&m_fetcher, &UpdateFetcher::finished, this, &InternetUpdateCheck::onReply);
}

void InternetUpdateCheck::start(bool autoInternetUpdate)
{
    m_checked = false;
    m_showError = std::uint8_t(m_s.settings.read(SettingsKeys::ShowUpdateError));
    // Counting starts here, so the first check comes a quarter of an hour after start(), not at
    // once.
    m_lastAttempt = m_s.clock.now();
    if (autoInternetUpdate)
        m_timer5.start();
    else
        m_timer5.stop();
}

void InternetUpdateCheck::Timer5Tick()
{
    if (m_checked)
        m_timer5.stop();
    const QDateTime now = m_s.clock.now();
    const qint64 seconds = m_lastAttempt.secsTo(now);
    // Set back by more than a tick: the quarter of an hour starts again.
    if (seconds < -60)
        m_lastAttempt = now;
    // Whole minutes, with half a minute of slack for a timer that fires early.
    const qint64 minutes = qMax<qint64>(0, (seconds + 30) / 60);
    // 870 seconds give (870 + 30) / 60 = 15 and check; 869 give 14 and wait for the next tick.
    if (minutes >= MinutesPerCheck) {
        CheckUpdate();
        // Set even when CheckUpdate() returned early, for instance offline: the next attempt is
        // again a full period away.
        m_lastAttempt = now;
    }
}

void InternetUpdateCheck::CheckUpdate()
{
    // An answer still on its way is awaited; every request ends by its deadline.
    if (m_checked || m_fetcher.busy() || !m_s.isOnline())
        return;
    const QString server = m_s.settings.readText(SettingsKeys::UpdateServer).trimmed();
    if (server.isEmpty()) {
        // A failed check like any other: shown with ShowUpdateError 1, tried again later.
        failure(QStringLiteral("Es ist kein Update-Server eingestellt."));
        return;
    }
    m_fetcher.getText(QUrl(ServerVersion::fileUrl(server, QStringLiteral("version.dat"))));
}

void InternetUpdateCheck::onReply(const UpdateFetcher::Result& result)
{
    if (!result.ok) {
        failure(result.error);
        return;
    }
    if (ServerVersion::isMissing(result.text)) {
        failure({});
        return;
    }
    const QString version = QString::fromUtf8(result.text).trimmed();
    const ServerVersion::Result compared = ServerVersion::IsNewerVersion(version, m_s.running);
    if (compared.comparison == ServerVersion::Comparison::Error) {
        failure(compared.error);
        return;
    }
    if (compared.comparison == ServerVersion::Comparison::Newer) {
        m_s.popUps.ShowPopUp(kHeader,
                             QStringLiteral("Für Kalotrix ist ein Update auf Version ") + version +
                                 QStringLiteral(" verfügbar. Klicken Sie hier, um weitere Informationen "
                                                "anzuzeigen und Kalotrix zu aktualisieren."),
                             kSeconds, false);
    }
    // Also reached when the offered version is not newer. Polling then ends until start() clears
    // the flag; the next tick stops the timer.
    m_checked = true;
    emit checkFinished();
}

void InternetUpdateCheck::failure(const QString& description)
{
    if (m_showError == 1)
        m_s.popUps.ShowPopUp(kHeader, QStringLiteral("Es ist ein Fehler aufgetreten: ") + description,
                             kSeconds, false);
    emit checkFinished();
}
