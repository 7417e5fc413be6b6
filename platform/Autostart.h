#pragma once

#include <QString>
#include <QStringList>

// Starting with the desktop session: an XDG autostart entry whose Exec is the
// program's full path.
class Autostart
{
public:
    // `userFolder` defaults to $XDG_CONFIG_HOME/autostart, `systemFolders` to
    // the autostart folders of $XDG_CONFIG_DIRS.
    explicit Autostart(QString programPath, QString userFolder = {}, QStringList systemFolders = {});

    // The user's entry exists and starts this program (compared without regard to case).
    bool CheckAutoStart() const;
    // The menu switch: removes the entry when it is set, writes it otherwise.
    bool toggle();
    bool enable();
    bool disable();
    // Moves a system-wide entry to the user's folder; its removal may fail.
    void takeOverSystemEntry();

    QString userEntryPath() const;
    // The program the user's entry starts, or empty.
    QString userEntryProgram() const;

    static constexpr const char* EntryName = "kalotrix.desktop";
    // The Exec value of a desktop entry without its quoting.
    static QString programOfExec(const QString& exec);
    static QString quoteExec(const QString& program);

private:
    static QString readExec(const QString& path);

    QString m_program;
    QString m_userFolder;
    QStringList m_systemFolders;
};
