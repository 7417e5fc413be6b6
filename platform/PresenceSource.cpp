#include "platform/PresenceSource.h"

#include <QMetaObject>

void PresenceSource::probe()
{
    // Told after the caller has connected to probed().
    QMetaObject::invokeMethod(
        this, [this] { emit probed(start(), QString()); }, Qt::QueuedConnection);
}
