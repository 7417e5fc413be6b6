#pragma once

#include <QStringView>

// The "hhmm" text of a working time, read by one rule wherever it is read: the
// hours are its first two characters and the minutes the next two, each taken
// as a number (blanks around it allowed) and 99 when it is none. The time is
// usable when its hours lie in 0..23 and its minutes in 0..59.
struct WorkingTimeText
{
    int hours = 99;
    int minutes = 99;

    static WorkingTimeText parse(QStringView text);

    bool usable() const { return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59; }
    // The minutes of a usable time, else -1.
    int totalMinutes() const { return usable() ? hours * 60 + minutes : -1; }
};
