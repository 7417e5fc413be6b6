#pragma once

#include <QString>
#include <QTime>

struct WorkdayState;

// Chooses the tray icon's picture and tooltip on every tick: black while
// working, green after the end of work, red on a fault; it alternates between
// two pictures while the log function is on.
class TrayIconState
{
public:
    enum class Picture { None, Black1, Black2, Green1, Green2, Red1, Red2 };

    struct Result
    {
        Picture picture = Picture::None;
        QString tooltip; // trimmed; empty while the clock is visible, but for the flextime line
    };

    // `text` is the tick's tray text, `now` the current time of day.
    Result UpdateTrayIcon(const WorkdayState& state, const QString& text, const QTime& now,
                          bool clockVisible);

    // The end-of-work tooltip for `minutes` since the planned end.
    static QString endOfWorkText(int minutes);

private:
    Picture m_current = Picture::None;
    bool m_secondNext = false; // the blink's next picture is the second
};
