#pragma once

#include "timelog/IniFile.h"
#include "timelog/SharedLogFolder.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class AbsenceTracker;
class Clock;
class LogNotice;
class SettingsStore;
struct WorkdayState;

// Writes the yearly log: opens the day's section once per calendar day and
// refreshes its end, working time, no-break flag and counted minutes.
class LogWriter : public QObject
{
    Q_OBJECT
public:
    LogWriter(SettingsStore& settings, const Clock& clock, WorkdayState& state, QString dataDir,
              LogNotice* notice = nullptr, QObject* parent = nullptr);

    void setNotice(LogNotice* notice) { m_notice = notice; }
    // While it holds an open absence, writes keep Ende where the absence began.
    void setAbsence(const AbsenceTracker* absence) { m_absence = absence; }

    // The log function's switch and today's count as the store kept them, before
    // the day's log opens (which starts them fresh on a new day).
    void LoadFromStore();
    // Builds the year's file name and opens today's entry when due.
    void ActivateLogfile();
    // Updates Ende, Arbeitszeit, NoBreak and TimeCount of today's section.
    void WriteLogEntry();
    // The same for the day and time of `at` (a second the tick caught up).
    void WriteLogEntryAt(const QDateTime& at);
    // The Beginn the year's log holds for `date`, when the log is on and has one;
    // with a shared log folder the earliest of every computer's.
    QTime loggedBegin(const QDate& date) const;
    // Adds an absence period to its day's Abwesenheit and Pausenzeit.
    void addAbsence(const QDateTime& from, const QDateTime& to);
    // The minute counter, run every 60 seconds.
    void CountMinute();
    // The menu switch "Logfunktion aktivieren": off when on, on when off.
    void ToggleLogFunction();
    // Escape on the notice: today's entry is not opened and the log goes off.
    void SuppressByEscape();
    // The switch "Logfunktion aktivieren", saved; opens or closes nothing.
    void setLogMode(bool on);

    QString dataDir() const { return m_dataDir; }
    QString logFilePath() const;

    // Whether the day is kept in the local log because the shared folder is away.
    bool keptLocally() const { return m_keptLocally; }

signals:
    // A notice about the shared log folder: away (the day is kept locally), a
    // link where our file should be, back again (the kept days carried there).
    void logFolderNotice(const QString& title, const QString& text);
    // Today's section was opened: anew, or `reopened` from an earlier run with its
    // "Heute keine Pause" as the log holds it. Sent before the first write.
    void dayOpened(bool reopened, bool loggedNoBreak);

private:
    // An older single "kalotrix.log" becomes the year's file.
    void takeOverLegacyLog();
    // The year's file, taken afresh from the settings: the local one or this
    // computer's in the shared log folder.
    void chooseFile(int year);
    // A locked read-change-write of the log; in a shared folder with the lock
    // and backup at home and a dot name for the temporary file.
    // When the shared folder is away, the change goes to the local yearly file
    // instead, with this computer's Beginn of `day` where that file lacks one.
    IniFile::Update updateLog(const QDate& day, const std::function<bool(IniDocument&)>& change);
    // Tells once that the folder is away (or back) and why.
    void noteReach(SharedLogFolder::Reach reach);
    // The days kept locally, merged into this computer's file in the folder.
    // False when the folder's file could not be written; `carried`: some day went there.
    bool carryBack(bool* carried);
    // The earliest Beginn of `date` in the records of `folder`.
    static QTime earliestBegin(const SharedLogFolder& folder, const QDate& date);

    SettingsStore& m_settings;
    const Clock& m_clock;
    WorkdayState& m_state;
    QString m_dataDir;
    LogNotice* m_notice;
    const AbsenceTracker* m_absence = nullptr;
    bool m_suppressed = false; // Escape during the notice: no log in this run
    SharedLogFolder m_shared;  // off: the local yearly file
    int m_year = 0;
    QString m_openedPath;       // the file today's entry was last written to
    bool m_keptLocally = false; // the shared folder is away: writes go to the local file
    QDate m_ownDay;             // the day this run opened, with this computer's own Beginn
    QTime m_ownBegin;
    // The file system the folder was on at the last write.
    // The Ende this run last wrote into its file in the folder: another one
    // found there means a second program writes under the same name.
    QString m_lastEnde;
    bool m_collisionTold = false;
    QStringList m_linksTold; // the links in the folder named in a notice in this run
    QString m_deviceFolder;
    quint64 m_device = 0;
};
