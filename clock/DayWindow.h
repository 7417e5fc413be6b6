/*
 * Declares a form that keeps no copy of the workday data: the timers and both boxes lead to
 * refresh, which reads the shared objects afresh.
 */
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

class Clock;
class LogWriter;
class WorkdayModel;
struct WorkdayState;

// A plain window with today's start, planned end and the time left.
class DayWindow : public QWidget
{
    Q_OBJECT
public:
    DayWindow(const Clock& clock, WorkdayState& state, WorkdayModel& model, LogWriter& log,
              QWidget* parent = nullptr);

    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    // Borrowed, not owned: all four must outlive the window, whose timers keep using them.
    const Clock& m_clock;
    WorkdayState& m_state;
    WorkdayModel& m_model;
    LogWriter& m_log;
    QLabel* m_start;
    QLabel* m_end;
    QLabel* m_left;
    QLabel* m_now;
    QCheckBox* m_noBreak;
    QCheckBox* m_logOn;
    QTimer m_tick;
    QTimer m_minute;
};
