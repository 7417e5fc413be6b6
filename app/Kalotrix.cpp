#include "app/Kalotrix.h"

#include "clock/DayWindow.h"
#include "core/GermanCalendar.h"
#include "platform/AppPaths.h"

Kalotrix::Kalotrix()
    : m_model(m_settings, m_clock, m_state, m_messages), m_log(m_settings, m_clock, m_state, AppPaths::dataDir())
{
    QObject::connect(&m_model, &WorkdayModel::logEntryDue, &m_log, &LogWriter::WriteLogEntry);
}

Kalotrix::~Kalotrix() = default;

bool Kalotrix::start()
{
    AppPaths::ensureDataDir();
    m_state.AutoSaveTicks = m_settings.GetInt16(QStringLiteral("AutoSaveInterval"), 15) * 60;
    m_model.ActivateProgress();
    m_state.LogMode = m_settings.GetByte(QStringLiteral("LogMode"), 0);
    m_log.ActivateLogfile();
    m_model.LoadDayFromStore();
    m_state.ABeginn = m_settings.Get(QStringLiteral("ABeginn"), GermanCalendar::formatTime(m_clock.time()));
    m_state.TimeCount = m_settings.GetInt16(QStringLiteral("TimeCount"), 0);
    m_state.NoBreak = m_settings.GetByte(QStringLiteral("NoBreak"), 0);
    m_window = std::make_unique<DayWindow>(m_clock, m_state, m_model, m_log);
    m_messages.setOwner(m_window.get());
    m_log.WriteLogEntry();
    m_window->show();
    return true;
}
