#pragma once

// The small notice shown while a day's log entry is opened. The window shows
// it; tests drive it directly.
class LogNotice
{
public:
    virtual ~LogNotice() = default;
    // Shows the notice with its neutral LED.
    virtual void showNotice() = 0;
    // Returns after the given seconds, handling events meanwhile, so that the
    // user can switch the log off with Escape.
    virtual void waitSeconds(int seconds) = 0;
    // Green "Logfunktion aktiviert" or red "Logfunktion deaktiviert".
    virtual void showResult(bool opened) = 0;
};
