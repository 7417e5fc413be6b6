#pragma once

#include "core/WorkdayModel.h"

#include <QString>

// What the clock tick shows: the clock window and the tray icon implement it.
class ClockFace
{
public:
    virtual ~ClockFace() = default;
    // Labels and bars of hour, minute and second, and the weekday ("Mo" ... "So").
    virtual void showTime(int hour, int minute, int second, const QString& weekday) = 0;
    // The end-of-work bar with its caption, and the tray text.
    virtual void showRemaining(const WorkdayModel::Remaining& remaining) = 0;
    // Keeps the window inside the desktop's work area.
    virtual void keepOnDesktop() = 0;
};
