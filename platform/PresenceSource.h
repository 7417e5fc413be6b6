#pragma once

#include <memory>
#include <QObject>
#include <QString>

// Whether the user is at the computer: the screen lock of the user's own
// session, suspend, and the time since the last input. Nothing is connected
// or loaded before start().
class PresenceSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects to what the desktop offers; false when nothing answers.
    virtual bool start() = 0;
    // Milliseconds since the last input, -1 when the desktop does not say.
    virtual qint64 idleMilliseconds() = 0;
    // The idle time's source in use ("GNOME (Mutter)"), empty while none answers.
    virtual QString idleSourceName() const { return {}; }

    // The desktop's own source (logind, the screensaver service, the X server's idle time).
    static std::unique_ptr<PresenceSource> create(QObject* parent = nullptr);

signals:
    void lockedChanged(bool locked);
    void sleepingChanged(bool sleeping);
};
