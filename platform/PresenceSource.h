#pragma once

#include <memory>
#include <QObject>
#include <QString>

// Whether the user is at the computer: the screen lock of the user's own
// session, suspend, and the time since the last input. Nothing is connected
// or loaded before start() or probe(), and neither waits for an answer.
class PresenceSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects to what the desktop offers; the answers come later, by the
    // signals. False when there is nothing to connect to at all.
    virtual bool start() = 0;
    // Milliseconds since the last input, -1 when the desktop does not say.
    virtual qint64 idleMilliseconds() = 0;
    // The idle time's source in use ("GNOME (Mutter)"), empty while none answers.
    virtual QString idleSourceName() const { return {}; }
    // Whether a suspend is announced before it happens (logind's delay inhibitor is held).
    virtual bool sleepAnnounced() const { return false; }
    // Asks whether anything here would answer, without connecting to a service
    // or loading a library; answers by probed(). This one asks start().
    virtual void probe();

    // The desktop's own source (logind, the screensaver service, the X server's idle time).
    static std::unique_ptr<PresenceSource> create(QObject* parent = nullptr);

signals:
    // logind's `Lock`: a request to lock, not yet the locked state.
    void lockRequested();
    void lockedChanged(bool locked);
    void sleepingChanged(bool sleeping);
    void sleepAnnouncedChanged(bool announced);
    // `sources` names what answered, for the user ("logind, Xfce-Bildschirmschoner").
    void probed(bool available, const QString& sources);
};
