#include "updatemodule/OnlineState.h"

#include <QNetworkInformation>

namespace OnlineState {

bool IsOnline()
{
    // Loaded at the first question, not at start: the backend talks to D-Bus.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace OnlineState
