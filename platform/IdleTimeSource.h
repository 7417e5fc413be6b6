#pragma once

#include <QObject>
#include <QString>

// One desktop service's time since the user's last input. A read never waits
// on the service: it gives what the service said last, carried on by the
// monotonic clock, so a hung service cannot freeze the caller.
class IdleTimeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Shown after "Erkannt über: " in the settings.
    virtual QString name() const = 0;
    // Starts asking; false when the service cannot be here at all. Whether it
    // answers comes later, as answered() or failed().
    virtual bool start() = 0;
    // Milliseconds since the last input; -1 until the service has answered.
    virtual qint64 idleMilliseconds() = 0;

signals:
    void answered();
    void failed();
};
