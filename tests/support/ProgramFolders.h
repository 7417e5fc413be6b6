#pragma once

#include "core/GermanCalendar.h"
#include "support/TempDir.h"
#include "timelog/DayRecord.h"
#include "timelog/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>

// The real program's surroundings for a process test: private home, settings,
// data and runtime folders, the environment it starts with, and its settings
// file and log read and written from outside.
class ProgramFolders
{
public:
    static constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

    explicit ProgramFolders(const QString& platform)
    {
        for (const char* d : {"home", "config/Kalotrix", "data", "runtime"})
            QDir().mkpath(dir.file(d));
        QFile::setPermissions(dir.file("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("HOME", dir.file("home"));
        env.insert("XDG_CONFIG_HOME", dir.file("config"));
        env.insert("KALOTRIX_HOME", dir.file("data"));
        env.insert("XDG_RUNTIME_DIR", dir.file("runtime"));
    }

    void setting(const QString& key, const QString& value)
    {
        QSettings s(dir.file("config/Kalotrix/Kalotrix.conf"), QSettings::IniFormat);
        s.setValue("Settings/" + key, value);
    }
    QString stored(const QString& key) const
    {
        QSettings s(dir.file("config/Kalotrix/Kalotrix.conf"), QSettings::IniFormat);
        return s.value("Settings/" + key).toString();
    }
    QString logFile(int year) const { return dir.file("data/" + DayRecord::fileName(year)); }
    QString logged(const QDate& day, const char* key) const
    {
        return IniFile::readString(logFile(day.year()), DayRecord::sectionName(day), key);
    }
    // The day's entry is open already (begun at 08:00), so no notice waits at start.
    void openDay(const QDate& day)
    {
        IniFile::writeString(logFile(day.year()), DayRecord::sectionName(day), "Beginn", "08:00:00");
        setting("LWrite", GermanCalendar::formatDate(day));
        setting("ABeginn", "08:00:00");
    }

    // libfaketime moves the wall clock only, so the timers keep real time, as
    // after a suspend. Writing a new time into the file moves it.
    QString timeFile() const { return dir.file("faketime"); }
    void setTime(const QDateTime& t) const
    {
        TempDir::write(timeFile(), "@" + t.toString("yyyy-MM-dd HH:mm:ss").toUtf8());
    }
    QStringList fakeTimeVariables() const
    {
        return {QStringLiteral("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME_TIMESTAMP_FILE=" + timeFile(),
                "FAKETIME_CACHE_DURATION=1", "DONT_FAKE_MONOTONIC=1"};
    }
    void useFakeTime(const QDateTime& t)
    {
        for (const QString& v : fakeTimeVariables())
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        setTime(t);
    }

    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};
