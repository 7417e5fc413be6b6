#include "app/Kalotrix.h"

#include "app/SplashNotice.h"
#include "clock/FrmMain.h"
#include "clock/FrmPopUp.h"
#include "clock/PopUpManager.h"
#include "clock/ProBar.h"
#include "clock/TrayIcon.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include "core/ClockTick.h"
#include "core/GermanCalendar.h"

Kalotrix::Kalotrix(const Clock& clock, SettingsStore& settings, Options options, QObject* parent)
    : QObject(parent), m_clock(clock), m_settings(settings), m_options(std::move(options)),
      m_model(m_settings, m_clock, m_state, m_messages), m_log(m_settings, m_clock, m_state, m_options.dataDir),
      m_autostart(m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.programPath,
                  m_options.autostartFolder)
{
    connect(&m_model, &WorkdayModel::logEntryDue, &m_log, &LogWriter::WriteLogEntry);
    if (m_options.showSplash) {
        m_splash = std::make_unique<SplashNotice>([this] { m_log.SuppressByEscape(); });
        m_log.setNotice(m_splash.get());
    }
}

Kalotrix::~Kalotrix()
{
    Unload();
}

bool Kalotrix::Load()
{
    WorkdayState& st = m_state;
    st.BeepCount = 0;
    st.LogError = 0;
    st.WorkingTimeError = 0;
    st.DesktopWPState = 0;
    st.UpdateCheckTicks = 0;
    st.UpdateChecked = 0;

    // A second instance ends at once and silently.
    m_instance = std::make_unique<SingleInstance>(m_options.lockPath);
    if (!m_instance->tryLock())
        return false;

    st.ShowUpdateError = m_settings.GetByte(QStringLiteral("ShowUpdateError"), 0);
    // Beyond 546 minutes the tick count would leave its 16-bit range.
    st.AutoSaveTicks = m_settings.GetInRange(QStringLiteral("AutoSaveInterval"), 15, -546, 546) * 60;

    m_autostart.takeOverSystemEntry();

    m_popUps = std::make_unique<PopUpManager>(m_state, m_clock);
    m_main = std::make_unique<FrmMain>(FrmMain::Services{m_clock, m_settings, m_state, m_model, m_log, m_autostart});
    m_messages.setOwner(m_main.get());
    connect(m_main.get(), &FrmMain::quitRequested, this, [this] {
        Unload();
        emit finished();
    });

    const QString top = m_settings.Get(QStringLiteral("MainTop"), QString());
    const QString left = m_settings.Get(QStringLiteral("MainLeft"), QString());
    QPoint place = m_main->positionTwips();
    if (!top.isEmpty())
        place.setY(m_settings.GetInt32(QStringLiteral("MainTop"), place.y()));
    if (!left.isEmpty())
        place.setX(m_settings.GetInt32(QStringLiteral("MainLeft"), place.x()));
    m_main->moveToTwips(place);

    st.AlarmStunden = m_settings.GetInRange(QStringLiteral("AlarmStunden"), 0, 0, 23);
    st.AlarmMinuten = m_settings.GetInRange(QStringLiteral("AlarmMinuten"), 0, 0, 59);
    st.AlarmEnabled = m_settings.GetByte(QStringLiteral("AlarmEnabled"), 0);
    st.OnTop = m_settings.GetInt32(QStringLiteral("OnTop"), 0) == 1 ? 1 : 0;
    m_main->applyOnTop();

    st.FirstStartSession = m_settings.GetByte(QStringLiteral("FirstStart"), 1);
    m_settings.SaveSwitch(QStringLiteral("FirstStart"), false);

    m_model.ActivateProgress();
    st.LogMode = m_settings.GetByte(QStringLiteral("LogMode"), 0);
    m_log.ActivateLogfile();

    m_model.LoadDayFromStore();
    st.ABeginn = m_settings.Get(QStringLiteral("ABeginn"), GermanCalendar::formatTime(m_clock.time()));
    st.TimeCount = m_settings.GetInt16(QStringLiteral("TimeCount"), 0);

    st.NoBreak = m_settings.GetByte(QStringLiteral("NoBreak"), 0);
    st.Meldung = m_settings.GetByte(QStringLiteral("Meldung"), 0);
    st.Signal = m_settings.GetByte(QStringLiteral("Signal"), 0);
    st.DesktopWP = m_settings.GetByte(QStringLiteral("DesktopWP"), 0);
    st.Cube = m_settings.GetByte(QStringLiteral("Cube"), 0);
    FrmMain::SetWindowShape(m_main.get(), st.Cube == 1);

    st.FontColor = QString::number(m_settings.GetInt32(QStringLiteral("FontColor"), -2147483624LL));
    m_main->ChangeFontColor();

    m_tray = std::make_unique<TrayIcon>(m_state, m_clock, *m_main);
    connect(m_main.get(), &FrmMain::trayTextChanged, m_tray.get(),
            [this](const QString& text) { m_tray->UpdateTrayIcon(text); });
    m_tray->AddTrayIcon(m_settings.GetBool(QStringLiteral("FormVisible"), true));

    if (m_settings.GetInt32(QStringLiteral("ErrorCheck"), 1) == 0 && st.LogMode == 1) {
        m_popUps->ShowPopUp(QStringLiteral("Fehler beim Beenden von Kalotrix"),
                            QStringLiteral("Kalotrix wurde nach der letzten Sitzung nicht ordnungsgemäß beendet. "
                                           "Die Daten in Ihrer Logdatei könnten fehlerhaft sein. Bitte überprüfen "
                                           "Sie, ob die Arbeitszeiten korrekt eingetragen wurden."),
                            0, true);
    }

    m_tray->setNoFlash(m_settings.GetByte(QStringLiteral("NoFlash"), 0) == 1);

    m_log.WriteLogEntry();
    m_settings.SaveSwitch(QStringLiteral("ErrorCheck"), false);

    m_tick = std::make_unique<ClockTick>(ClockTick::Services{m_clock, m_settings, m_state, m_model, m_log,
                                                             *m_popUps, m_sound, *m_main, m_options.dataDir});
    m_main->startTimers(*m_tick);
    return true;
}

void Kalotrix::Unload()
{
    if (m_unloaded || !m_main)
        return;
    m_unloaded = true;
    m_main->stopTimers();
    if (m_tray)
        m_tray->timer3().stop();
    const QPoint place = m_main->positionTwips();
    m_settings.SaveInt(QStringLiteral("MainLeft"), place.x());
    m_settings.SaveInt(QStringLiteral("MainTop"), place.y());
    m_settings.SaveBool(QStringLiteral("FormVisible"), m_main->isVisible());
    m_settings.SaveSwitch(QStringLiteral("ErrorCheck"), true);
    m_log.WriteLogEntry();
    if (m_tray)
        m_tray->RemoveTrayIcon();
    if (m_popUps)
        m_popUps->closePopUp();
    // Every other window of the program closes with the clock.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != m_main.get() && w->isVisible())
            w->close();
    }
    m_main->hide();
}
