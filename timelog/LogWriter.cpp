#include "timelog/LogWriter.h"

#include "core/AbsenceTracker.h"
#include "core/Clock.h"
#include "core/GermanCalendar.h"
#include "core/SettingsStore.h"
#include "core/WorkdayState.h"
#include "platform/AppPaths.h"
#include "timelog/AbsenceList.h"
#include "timelog/DayRecord.h"
#include "timelog/IniDocument.h"
#include "timelog/IniFile.h"
#include "timelog/LogKeys.h"
#include "timelog/LogNotice.h"

#include <QDir>
#include <QFile>

LogWriter::LogWriter(SettingsStore& settings, const Clock& clock, WorkdayState& state, QString dataDir,
                     LogNotice* notice, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_state(state), m_dataDir(std::move(dataDir)),
      m_notice(notice)
{
}

QString LogWriter::logFilePath() const
{
    if (m_shared.isOn() && m_year > 0)
        return m_shared.ownFile(m_year);
    return AppPaths::join(m_dataDir, m_state.LogFileName);
}

void LogWriter::chooseFile(int year)
{
    m_year = year;
    m_state.LogFileName = DayRecord::fileName(year);
    m_shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    // The name is chosen once: a host name that changes later does not start another file.
    if (m_shared.isOn() && m_settings.readText(SettingsKeys::ComputerName).trimmed().isEmpty())
        m_settings.Save(SettingsKeys::ComputerName, m_shared.computer());
}

IniFile::Update LogWriter::updateLog(const std::function<bool(IniDocument&)>& change) const
{
    const QString path = logFilePath();
    if (!m_shared.isOn())
        return IniFile::update(path, change);
    QDir().mkpath(m_shared.folder());
    return IniFile::update(
        path, {m_shared.lockFile(m_year), {m_shared.tempFile(m_year), m_shared.backupFile(m_year)}}, change);
}

QTime LogWriter::earliestBegin(const SharedLogFolder& folder, const QDate& date)
{
    QTime earliest;
    const QString section = DayRecord::sectionName(date);
    for (const SharedLogFolder::Source& s : folder.sources(date.year())) {
        const QTime t = GermanCalendar::parseTime(IniFile::readString(s.path, section, LogKeys::Beginn));
        if (t.isValid() && (!earliest.isValid() || t < earliest))
            earliest = t;
    }
    return earliest;
}

void LogWriter::LoadFromStore()
{
    m_state.LogMode = m_settings.read(SettingsKeys::LogMode);
    m_state.ABeginn = m_settings.Get(SettingsKeys::ABeginn, GermanCalendar::formatTime(m_clock.time()));
    m_state.TimeCount = m_settings.read(SettingsKeys::TimeCount);
}

void LogWriter::ActivateLogfile()
{
    m_suppressed = false;
    chooseFile(m_clock.today().year());
    takeOverLegacyLog();
    m_openedPath = logFilePath();

    if (m_settings.readDate(SettingsKeys::LWrite) == m_clock.today() || m_state.LogMode != 1)
        return;

    if (m_notice) {
        m_notice->showNotice();
        m_notice->waitSeconds(2);
    }
    if (m_suppressed)
        return;

    // Year, weekday and date are taken after the wait: it may have crossed midnight.
    const QDateTime now = m_clock.now();
    const QString yearFile = DayRecord::fileName(now.date().year());
    if (yearFile != m_state.LogFileName) {
        chooseFile(now.date().year());
        takeOverLegacyLog();
    }
    const QString section = DayRecord::sectionName(now.date());
    QDir().mkpath(m_dataDir);
    // A day opened before keeps its Beginn and counts: a store that could not
    // keep LWrite must not move them. One read under the log's lock decides.
    QTime begin = now.time();
    QString loggedNoBreak;
    QString loggedCount;
    const IniFile::Update opened = updateLog([&](IniDocument& doc) {
        const QTime logged = GermanCalendar::parseTime(doc.value(section, LogKeys::Beginn));
        if (logged.isValid() && logged <= now.time()) {
            begin = logged;
            loggedNoBreak = doc.value(section, LogKeys::NoBreak);
            loggedCount = doc.value(section, LogKeys::TimeCount);
            return false;
        }
        doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(now.time()));
        return true;
    });
    const bool reopened = opened == IniFile::Update::Unchanged;
    const bool ok = reopened || opened == IniFile::Update::Written;
    if (m_notice)
        m_notice->showResult(ok);
    if (!ok) {
        m_state.LogError = 1;
        return;
    }
    m_state.LogError = 0;
    m_openedPath = logFilePath();
    // The day began with the first computer that opened it: every clock counts down alike.
    if (m_shared.isOn()) {
        const QTime earliest = earliestBegin(m_shared, now.date());
        if (earliest.isValid() && earliest < begin)
            begin = earliest;
    }
    m_settings.SaveTime(SettingsKeys::ABeginn, begin);
    m_settings.SaveDate(SettingsKeys::LWrite, now.date());
    m_state.ABeginn = GermanCalendar::formatTime(begin);
    if (reopened)
        m_state.TimeCount = qMax(m_state.TimeCount, loggedCount.trimmed().toInt());
    else
        m_state.TimeCount = 0;
    m_settings.SaveInt(SettingsKeys::TimeCount, m_state.TimeCount);
    // The day's flags follow before the first write, which carries them.
    emit dayOpened(reopened, reopened && loggedNoBreak.trimmed() == QLatin1String("1"));
    WriteLogEntry();
}

void LogWriter::takeOverLegacyLog()
{
    // The local yearly file, also with a shared folder: nothing local moves there.
    const QString path = AppPaths::join(m_dataDir, m_state.LogFileName);
    const QString legacy = AppPaths::join(m_dataDir, DayRecord::legacyFileName());
    if (!QFile::exists(path) && QFile::exists(legacy))
        QFile::rename(legacy, path);
}

QTime LogWriter::loggedBegin(const QDate& date) const
{
    if (m_settings.read(SettingsKeys::LogMode) != 1)
        return {};
    const SharedLogFolder shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    if (shared.isOn())
        return earliestBegin(shared, date);
    const QString path = AppPaths::join(m_dataDir, DayRecord::fileName(date.year()));
    return GermanCalendar::parseTime(
        IniFile::readString(path, DayRecord::sectionName(date), LogKeys::Beginn));
}

void LogWriter::WriteLogEntry()
{
    WriteLogEntryAt(m_clock.now());
}

void LogWriter::WriteLogEntryAt(const QDateTime& at)
{
    // Before the year's file is known (early in start-up) there is nothing to write.
    if (m_state.LogMode == 0 || m_state.LogFileName.isEmpty())
        return;
    const QString section = DayRecord::sectionName(at.date());

    QTime begin = GermanCalendar::parseTime(m_state.ABeginn);
    if (!begin.isValid())
        begin = at.time();
    // Nobody works while the screen is locked or the computer asleep: the end stays where that began.
    QDateTime now = at;
    if (m_absence && m_absence->isOpen()) {
        const QDateTime since = m_absence->openSince();
        if (since < at && since.date() == at.date())
            now = since.time() < begin ? QDateTime(at.date(), begin) : since;
    }
    // "Logordner" changed while the day runs: its entry goes on in the new file.
    if (m_year > 0)
        m_shared = SharedLogFolder::fromSettings(m_settings, m_dataDir);
    const QString path = logFilePath();
    const bool moved = !m_openedPath.isEmpty() && path != m_openedPath;
    int minutes = now.time().hour() * 60 + now.time().minute() - (begin.hour() * 60 + begin.minute());

    // The four keys go in one atomic replacement: the file never holds half an update.
    const IniFile::Update result = updateLog([&](IniDocument& doc) {
        if (doc.value(section, LogKeys::Beginn).isEmpty()) {
            if (!moved)
                return false; // a day whose entry was never opened gets no keys
            doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(begin));
        }
        // In a shared folder the countdown starts with the first computer, but
        // this file's span runs from its own Beginn.
        const QTime own = GermanCalendar::parseTime(doc.value(section, LogKeys::Beginn));
        if (m_shared.isOn() && own.isValid())
            minutes = now.time().hour() * 60 + now.time().minute() - (own.hour() * 60 + own.minute());
        doc.setValue(section, LogKeys::Ende, GermanCalendar::formatTime(now.time()));
        doc.setValue(section, LogKeys::Arbeitszeit, DayRecord::workText(minutes));
        doc.setValue(section, LogKeys::NoBreak, m_state.NoBreak ? QStringLiteral("1") : QStringLiteral("0"));
        doc.setValue(section, LogKeys::TimeCount, QString::number(m_state.TimeCount));
        return true;
    });
    if (result == IniFile::Update::Written)
        m_openedPath = path;
    if (result == IniFile::Update::Unchanged)
        return;
    m_state.LogError = result == IniFile::Update::Written ? 0 : 1;
}

void LogWriter::addAbsence(const QDateTime& from, const QDateTime& to)
{
    // A period is a break of the open day's file only (in a shared folder, this computer's file).
    if (m_state.LogMode == 0 || m_state.LogFileName.isEmpty() || from.date() != to.date() ||
        from.date().year() != m_year)
        return;
    const QString section = DayRecord::sectionName(from.date());
    const IniFile::Update result = updateLog([&](IniDocument& doc) {
        const QTime begin = GermanCalendar::parseTime(doc.value(section, LogKeys::Beginn));
        if (!begin.isValid())
            return false;
        // Time before the day's start is no break of it.
        const int first =
            std::max(from.time().hour() * 60 + from.time().minute(), begin.hour() * 60 + begin.minute());
        const int last = to.time().hour() * 60 + to.time().minute();
        if (last <= first)
            return false;
        const QList<AbsenceList::Period> periods =
            AbsenceList::added(AbsenceList::parse(doc.value(section, LogKeys::Abwesenheit)), {first, last});
        doc.setValue(section, LogKeys::Abwesenheit, AbsenceList::text(periods));
        doc.setValue(section, LogKeys::Pausenzeit, DayRecord::workText(AbsenceList::minutes(periods)));
        return true;
    });
    if (result != IniFile::Update::Unchanged)
        m_state.LogError = result == IniFile::Update::Written ? 0 : 1;
}

void LogWriter::CountMinute()
{
    if (m_state.LogMode == 0)
        return;
    m_state.TimeCount = m_settings.read(SettingsKeys::TimeCount) + 1;
    m_settings.SaveInt(SettingsKeys::TimeCount, m_state.TimeCount);
}

void LogWriter::ToggleLogFunction()
{
    if (m_state.LogMode) {
        WriteLogEntry();
        setLogMode(false);
    } else {
        setLogMode(true);
        ActivateLogfile();
    }
}

void LogWriter::SuppressByEscape()
{
    m_suppressed = true;
    setLogMode(false);
}

void LogWriter::setLogMode(bool on)
{
    m_settings.SaveSwitch(SettingsKeys::LogMode, on);
    m_state.LogMode = on ? 1 : 0;
}
