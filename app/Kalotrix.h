#pragma once

#include "core/QSettingsStore.h"
#include "core/SystemClock.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "platform/QtMessageService.h"
#include "timelog/LogWriter.h"

#include <memory>

class DayWindow;

// The program: owns the shared state and services and runs start-up and exit.
class Kalotrix
{
public:
    Kalotrix();
    ~Kalotrix();

    // False when the program must end at once.
    bool start();

private:
    SystemClock m_clock;
    QSettingsStore m_settings;
    WorkdayState m_state;
    QtMessageService m_messages;
    WorkdayModel m_model;
    LogWriter m_log;
    std::unique_ptr<DayWindow> m_window;
};
