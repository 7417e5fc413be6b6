#pragma once

#include <QDateTime>

// The source of the current date and time, injected everywhere so that every
// rule bound to a time of day can be tested without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    // Local date and time.
    virtual QDateTime now() const = 0;

    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }
};
