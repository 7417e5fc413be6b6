/*
 * Shows the workday as a form and drives the time log while the window exists. A one-second timer
 * runs tick, which triggers log entries and ends in refresh; a second timer passes the minutes
 * straight to the LogWriter. The labels and boxes are only a view: refresh fills them from the
 * clock, the shared WorkdayState and the model, so a change made elsewhere appears with the next
 * tick.
 */
#include "clock/DayWindow.h"

#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/WorkdayModel.h"
#include "core/WorkdayState.h"
#include "timelog/LogWriter.h"

#include <QCloseEvent>
#include <QFormLayout>

DayWindow::DayWindow(const Clock& clock, WorkdayState& state, WorkdayModel& model, LogWriter& log,
                     QWidget* parent)
    : QWidget(parent), m_clock(clock), m_state(state), m_model(model), m_log(log), m_start(new QLabel),
      m_end(new QLabel), m_left(new QLabel), m_now(new QLabel),
      m_noBreak(new QCheckBox(QStringLiteral("Heute keine Pause"))),
      m_logOn(new QCheckBox(QStringLiteral("Logfunktion aktivieren")))
{
    setWindowTitle(QStringLiteral("Kalotrix"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Jetzt:"), m_now);
    form->addRow(QStringLiteral("Arbeitsbeginn:"), m_start);
    form->addRow(QStringLiteral("Feierabend:"), m_end);
    form->addRow(QStringLiteral("Verbleibend:"), m_left);
    form->addRow(m_noBreak);
    form->addRow(m_logOn);
    // The boxes show the state; a click runs the command, which may ask and decline.
    connect(m_noBreak, &QCheckBox::clicked, this, [this] {
        m_model.ToggleNoBreak();
        // Qt has already flipped the box when clicked arrives; if the command was declined,
        // refresh puts the old tick back.
        refresh();
    });
    connect(m_logOn, &QCheckBox::clicked, this, [this] {
        m_log.ToggleLogFunction();
        refresh();
    });
    connect(&m_tick, &QTimer::timeout, this, &DayWindow::tick);
    m_tick.start(1000);
    connect(&m_minute, &QTimer::timeout, &m_log, &LogWriter::CountMinute);
    m_minute.start(60000);
    refresh();
}

void DayWindow::refresh()
{
    const QDateTime now = m_clock.now();
    m_now->setText(GermanCalendar::weekdayName(now.date().dayOfWeek()) + QStringLiteral(", ") +
                   GermanCalendar::formatDate(now.date()) + u' ' + GermanCalendar::formatTime(now.time()));
    m_start->setText(GermanCalendar::formatHourMinute(m_state.AbStunden, m_state.AbMinuten) +
                     QStringLiteral(" Uhr"));
    m_end->setText(GermanCalendar::formatHourMinute(m_state.AeStunden, m_state.AeMinuten) +
                   QStringLiteral(" Uhr"));
    m_left->setText(m_model.RemainingTime(now.time().hour(), now.time().minute()).caption);
    // setChecked does not emit clicked, so showing the state here cannot run the toggle commands
    // again.
    m_noBreak->setChecked(m_state.NoBreak);
    m_logOn->setChecked(m_state.LogMode);
}

void DayWindow::tick()
{
    const QTime t = m_clock.time();
    if (t.hour() == 23 && t.minute() == 59 && t.second() == 0)
        m_log.WriteLogEntry();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        m_log.ActivateLogfile();
    // The count is part of the shared state. With AutoSaveTicks at 300, ticks 1 to 299 only count,
    // and the 300th writes an entry and starts again from 0.
    if (++m_state.TickCount == m_state.AutoSaveTicks) {
        m_state.TickCount = 0;
        m_log.WriteLogEntry();
    }
    refresh();
}

void DayWindow::closeEvent(QCloseEvent* event)
{
    m_log.WriteLogEntry();
    event->accept();
}
