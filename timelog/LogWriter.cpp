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
#include "timelog/LogFileBytes.h"
#include "timelog/LogKeys.h"
#include "timelog/LogMerge.h"
#include "timelog/LogNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <sys/stat.h>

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

IniFile::Update LogWriter::updateLog(const QDate& day, const std::function<bool(IniDocument&)>& change)
{
    const QString path = logFilePath();
    if (!m_shared.isOn()) {
        m_keptLocally = false;
        return IniFile::update(path, change);
    }
    // The folder is outside input: it may be gone, unmounted, or hold a link
    // where our file should be. The day then goes on in the local file; a
    // missing folder is never made here (that would hide an unmounted share).
    SharedLogFolder::Reach reach = m_shared.reach(m_year);
    struct stat folderStat = {};
    if (::stat(QFile::encodeName(m_shared.folder()).constData(), &folderStat) != 0)
        reach = SharedLogFolder::Reach::Away;
    if (m_deviceFolder != m_shared.folder())
        m_device = 0;
    // Our file gone and the folder on another file system: an unmounted share's
    // empty mount point, not the folder (a file a sync removed is written anew).
    if (reach == SharedLogFolder::Reach::Ok && m_device != 0 && m_device != quint64(folderStat.st_dev) &&
        !QFileInfo::exists(path))
        reach = SharedLogFolder::Reach::Away;
    // Days kept at home (in this run or an earlier one) go back first.
    const bool pending = !m_settings.readText(SettingsKeys::LogFolderKeptDays).isEmpty();
    bool carried = false;
    if (reach == SharedLogFolder::Reach::Ok && (!pending || carryBack(&carried))) {
        const QString section = DayRecord::sectionName(day);
        const IniFile::Update result = IniFile::update(
            path, {m_shared.lockFile(m_year), {m_shared.tempFile(m_year), m_shared.backupFile(m_year), true}},
            [&](IniDocument& doc) {
                // A folder that came back empty (a sync that lost the file) gets the day again.
                if (doc.value(section, LogKeys::Beginn).isEmpty() && day == m_ownDay && m_ownBegin.isValid())
                    doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(m_ownBegin));
                return change(doc);
            });
        if (result != IniFile::Update::Failed) {
            if (result == IniFile::Update::Written) {
                m_deviceFolder = m_shared.folder();
                m_device = quint64(folderStat.st_dev);
            }
            m_keptLocally = m_keptLocally || carried; // so that the return is told
            noteReach(reach);
            return result;
        }
    }
    noteReach(reach == SharedLogFolder::Reach::Ok ? SharedLogFolder::Reach::Away : reach);
    const QString local = AppPaths::join(m_dataDir, DayRecord::fileName(m_year));
    const QString section = DayRecord::sectionName(day);
    const IniFile::Update result = IniFile::update(local, [&](IniDocument& doc) {
        if (doc.value(section, LogKeys::Beginn).isEmpty() && day == m_ownDay && m_ownBegin.isValid())
            doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(m_ownBegin));
        return change(doc);
    });
    if (result == IniFile::Update::Written) {
        QStringList kept =
            m_settings.readText(SettingsKeys::LogFolderKeptDays).split(u'/', Qt::SkipEmptyParts);
        const QString date = GermanCalendar::formatDate(day);
        if (!kept.contains(date)) {
            kept.append(date);
            m_settings.Save(SettingsKeys::LogFolderKeptDays, kept.join(u'/'));
        }
    }
    return result;
}

void LogWriter::noteReach(SharedLogFolder::Reach reach)
{
    const bool away = reach != SharedLogFolder::Reach::Ok;
    if (away == m_keptLocally)
        return;
    m_keptLocally = away;
    const QString folder = QDir::toNativeSeparators(m_shared.folder());
    const QString file = SharedLogFolder::fileName(m_shared.computer(), m_year);
    QString text;
    switch (reach) {
    case SharedLogFolder::Reach::Ok:
        emit logFolderNotice(QStringLiteral("Logordner wieder erreichbar"),
                             QStringLiteral("Der Logordner %1 ist wieder erreichbar. Die lokal "
                                            "aufgezeichneten Tage stehen jetzt in %2.")
                                 .arg(folder, file));
        return;
    case SharedLogFolder::Reach::OwnIsLink:
        text = QStringLiteral("Im Logordner %1 ist %2 eine symbolische Verknüpfung. Sie wird weder gelesen "
                              "noch beschrieben. ")
                   .arg(folder, file);
        break;
    case SharedLogFolder::Reach::TempIsLink:
        text =
            QStringLiteral("Im Logordner %1 ist die temporäre Datei .~%2.tmp eine symbolische Verknüpfung. "
                           "Sie wird nicht beschrieben. ")
                .arg(folder, file);
        break;
    case SharedLogFolder::Reach::OwnNotAFile:
        text = QStringLiteral("Im Logordner %1 steht an der Stelle von %2 ein Ordner oder etwas anderes als "
                              "eine Datei. ")
                   .arg(folder, file);
        break;
    case SharedLogFolder::Reach::OwnTooLarge:
        text =
            LogFileBytes::tooLargeText(m_shared.ownFile(m_year), QFileInfo(m_shared.ownFile(m_year)).size()) +
            u' ';
        break;
    case SharedLogFolder::Reach::OwnUnreadable:
        text = QStringLiteral("Im Logordner %1 ist %2 nicht lesbar. ").arg(folder, file);
        break;
    case SharedLogFolder::Reach::Away:
        text = QStringLiteral("Der Logordner %1 ist nicht erreichbar. ").arg(folder);
        break;
    }
    emit logFolderNotice(QStringLiteral("Logordner nicht erreichbar"),
                         text + QStringLiteral("Der Arbeitstag wird bis auf Weiteres lokal aufgezeichnet."));
}

bool LogWriter::carryBack(bool* carriedAny)
{
    const QStringList kept =
        m_settings.readText(SettingsKeys::LogFolderKeptDays).split(u'/', Qt::SkipEmptyParts);
    // Each year's kept days go into that year's file (a day kept over New Year's Eve included).
    QMap<int, QList<QDate>> byYear;
    for (const QString& date : kept) {
        const QDate day = GermanCalendar::parseDate(date);
        if (day.isValid())
            byYear[day.year()].append(day);
    }
    QStringList left;
    for (auto it = byYear.cbegin(); it != byYear.cend(); ++it) {
        const int year = it.key();
        const std::optional<IniDocument> local =
            IniFile::load(AppPaths::join(m_dataDir, DayRecord::fileName(year)));
        if (!local)
            return false;
        QStringList yearLeft;
        const IniFile::Update result = IniFile::update(
            m_shared.ownFile(year),
            {m_shared.lockFile(year), {m_shared.tempFile(year), m_shared.backupFile(year), true}},
            [&](IniDocument& doc) {
                // Both files are versions of this computer's record: they join as the readers join them.
                const LogMerge::Result merged = LogMerge::merge(
                    {{m_shared.computer(), doc.toByteArray()}, {m_shared.computer(), local->toByteArray()}});
                const IniDocument both(merged.bytes);
                bool carried = false;
                for (const QDate& day : it.value()) {
                    const QString section = DayRecord::sectionName(day);
                    if (both.value(section, LogKeys::Beginn).isEmpty()) {
                        // A day the merge cannot join stays at home, where the readers find it.
                        yearLeft.append(GermanCalendar::formatDate(day));
                        continue;
                    }
                    for (const QString& key : both.keys(section))
                        doc.setValue(section, key, both.value(section, key));
                    carried = true;
                    *carriedAny = true;
                }
                return carried;
            });
        if (result == IniFile::Update::Failed || result == IniFile::Update::Locked)
            return false;
        left += yearLeft;
    }
    m_settings.Save(SettingsKeys::LogFolderKeptDays, left.join(u'/'));
    return true;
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
    if (m_shared.isOn()) {
        // Links where our own files go get their notice with the write; the others' are named here.
        const QString own = SharedLogFolder::fileName(m_shared.computer(), m_year);
        QStringList links;
        for (const QString& name : m_shared.linksIn(m_year)) {
            if (name != own && name != QStringLiteral(".~") + own + QStringLiteral(".tmp") &&
                !m_linksTold.contains(name))
                links.append(name);
        }
        m_linksTold += links;
        if (!links.isEmpty())
            emit logFolderNotice(QStringLiteral("Verknüpfungen im Logordner"),
                                 SharedLogFolder::linksNotice(m_shared.folder(), links));
    }

    if (m_settings.readDate(SettingsKeys::LWrite) == m_clock.today()) {
        // Opened by an earlier run: its own Beginn carries the day on should the file go away.
        const QString section = DayRecord::sectionName(m_clock.today());
        QTime own;
        if (m_shared.isOn() && m_shared.reach(m_year) == SharedLogFolder::Reach::Ok)
            own = GermanCalendar::parseTime(IniFile::readString(logFilePath(), section, LogKeys::Beginn));
        if (!own.isValid())
            own = GermanCalendar::parseTime(IniFile::readString(
                AppPaths::join(m_dataDir, DayRecord::fileName(m_year)), section, LogKeys::Beginn));
        m_ownDay = m_clock.today();
        m_ownBegin = own;
    }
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
    const IniFile::Update opened = updateLog(now.date(), [&](IniDocument& doc) {
        const QTime logged = GermanCalendar::parseTime(doc.value(section, LogKeys::Beginn));
        if (logged.isValid() && logged <= now.time()) {
            begin = logged;
            m_ownBegin = logged;
            loggedNoBreak = doc.value(section, LogKeys::NoBreak);
            loggedCount = doc.value(section, LogKeys::TimeCount);
            return false;
        }
        doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(now.time()));
        m_ownBegin = now.time();
        return true;
    });
    m_ownDay = now.date();
    const bool reopened = opened == IniFile::Update::Unchanged;
    const bool ok = reopened || opened == IniFile::Update::Written;
    if (m_notice)
        m_notice->showResult(ok);
    if (!ok) {
        m_state.LogError = 1;
        return;
    }
    m_state.LogError = m_keptLocally ? 1 : 0;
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
    bool collision = false;
    if (moved || at.date() != m_ownDay)
        m_lastEnde.clear();

    // The four keys go in one atomic replacement: the file never holds half an update.
    const IniFile::Update result = updateLog(at.date(), [&](IniDocument& doc) {
        if (doc.value(section, LogKeys::Beginn).isEmpty()) {
            if (!moved)
                return false; // a day whose entry was never opened gets no keys
            doc.setValue(section, LogKeys::Beginn, GermanCalendar::formatTime(begin));
        }
        if (m_shared.isOn() && !m_keptLocally && !m_lastEnde.isEmpty() && !m_collisionTold &&
            !doc.value(section, LogKeys::Ende).isEmpty() && doc.value(section, LogKeys::Ende) != m_lastEnde) {
            m_collisionTold = true;
            collision = true;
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
    m_lastEnde = result == IniFile::Update::Written && m_shared.isOn() && !m_keptLocally
                     ? GermanCalendar::formatTime(now.time())
                     : QString();
    if (collision)
        emit logFolderNotice(
            QStringLiteral("Rechnername doppelt?"),
            QStringLiteral(
                "In %1 im Logordner hat ein anderes Programm den heutigen Tag geschrieben. Haben zwei "
                "Rechner denselben Rechnernamen \"%2\"? Geben Sie jedem Rechner in den Erweiterten "
                "Einstellungen einen eigenen Rechnernamen.")
                .arg(SharedLogFolder::fileName(m_shared.computer(), m_year), m_shared.computer()));
    if (result == IniFile::Update::Unchanged)
        return;
    m_state.LogError = result == IniFile::Update::Written && !m_keptLocally ? 0 : 1;
}

void LogWriter::addAbsence(const QDateTime& from, const QDateTime& to)
{
    // A period is a break of the open day's file only (in a shared folder, this computer's file).
    if (m_state.LogMode == 0 || m_state.LogFileName.isEmpty() || from.date() != to.date() ||
        from.date().year() != m_year)
        return;
    const QString section = DayRecord::sectionName(from.date());
    const IniFile::Update result = updateLog(from.date(), [&](IniDocument& doc) {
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
        m_state.LogError = result == IniFile::Update::Written && !m_keptLocally ? 0 : 1;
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
