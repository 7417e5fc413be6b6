/*
 * Implements Clock with the system's local date and time, read at each call.
 */
#pragma once

#include "core/Clock.h"

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
