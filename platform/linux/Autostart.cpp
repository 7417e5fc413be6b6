/*
 * Turns starting at login on and off through a desktop entry in the user's autostart folder.
 * enable() writes the entry, disable() deletes it, and toggle() chooses by what CheckAutoStart()
 * reads from the disk, so changes made by other programs count at once. takeOverSystemEntry()
 * moves an entry from the system folders into the user's.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString configHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home;
}

// A list such as "/etc/xdg:/opt/xdg" yields /etc/xdg/autostart and /opt/xdg/autostart, in that
// order.
QStringList systemAutostartFolders()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList folders;
    for (const QString& d : dirs.split(u':', Qt::SkipEmptyParts))
        folders << d + QStringLiteral("/autostart");
    return folders;
}

} // namespace

Autostart::Autostart(QString programPath, QString userFolder, QStringList systemFolders)
    : m_program(std::move(programPath)),
      m_userFolder(userFolder.isEmpty() ? configHome() + QStringLiteral("/autostart") : std::move(userFolder)),
      m_systemFolders(systemFolders.isEmpty() ? systemAutostartFolders() : std::move(systemFolders))
{
}

QString Autostart::userEntryPath() const
{
    return m_userFolder + u'/' + QLatin1String(EntryName);
}

QString Autostart::programOfExec(const QString& exec)
{
    const QString e = exec.trimmed();
    // A quoted program may hold spaces, and a backslash takes the next character literally;
    // whatever follows the closing quote is arguments. Without quotes the program ends at the
    // first space.
    if (e.startsWith(u'"')) {
        QString out;
        for (int i = 1; i < e.size(); ++i) {
            const QChar c = e.at(i);
            if (c == u'\\' && i + 1 < e.size()) {
                out += e.at(++i);
            } else if (c == u'"') {
                break;
            } else {
                out += c;
            }
        }
        return out;
    }
    return e.section(u' ', 0, 0);
}

// The counterpart of programOfExec(): /opt/a$b becomes "/opt/a\$b" and is read back as /opt/a$b.
// Names without reserved characters stay bare.
QString Autostart::quoteExec(const QString& program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needs = false;
    for (const QChar c : program)
        needs = needs || reserved.contains(c);
    if (!needs)
        return program;
    QString q = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return q + u'"';
}

QString Autostart::readExec(const QString& path)
{
    // Desktop entries are UTF-8, and a home folder may well hold an umlaut.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Entries may have further groups with an Exec of their own, for extra actions; those are
    // skipped.
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).trimmed();
    }
    return {};
}

QString Autostart::userEntryProgram() const
{
    const QString exec = readExec(userEntryPath());
    return exec.isEmpty() ? QString() : programOfExec(exec);
}

bool Autostart::CheckAutoStart() const
{
    const QString program = userEntryProgram();
    // An entry that starts another program counts as off, so toggle() then overwrites it instead
    // of deleting it.
    return !program.isEmpty() && program.toUpper() == m_program.toUpper();
}

bool Autostart::enable()
{
    if (!QDir().mkpath(m_userFolder))
        return false;
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Kalotrix\n"
                             "Comment=Zählt bis zum Feierabend\nExec=" +
                             quoteExec(m_program).toUtf8() +
                             "\nIcon=kalotrix\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    // QSaveFile writes to a temporary file and replaces the entry on commit(). A failed write
    // makes commit() return false and leaves the old entry as it was.
    QSaveFile file(userEntryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry);
    return file.commit();
}

bool Autostart::disable()
{
    return !QFile::exists(userEntryPath()) || QFile::remove(userEntryPath());
}

bool Autostart::toggle()
{
    return CheckAutoStart() ? disable() : enable();
}

void Autostart::takeOverSystemEntry()
{
    for (const QString& folder : m_systemFolders) {
        const QString path = folder + u'/' + QLatin1String(EntryName);
        if (readExec(path).isEmpty())
            continue;
        // An entry the user already has takes precedence and is not overwritten.
        if (!QFile::exists(userEntryPath())) {
            QDir().mkpath(m_userFolder);
            QFile::copy(path, userEntryPath());
        }
        QFile::remove(path); // without the rights this fails, which does no harm
    }
}
