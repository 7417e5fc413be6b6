#pragma once

#include "analysiswindow/FrmStatistik.h"

// Counts the commands on the stack: a window closed during one is deleted only
// once the last has returned.
class FrmStatistik::Running
{
public:
    explicit Running(FrmStatistik& window) : m_window(window) { ++m_window.m_running; }
    ~Running()
    {
        if (--m_window.m_running == 0 && m_window.m_closing)
            m_window.deleteLater();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    FrmStatistik& m_window;
};
