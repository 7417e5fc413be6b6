// A quiet GNOME idle monitor for the footprint benchmark, on the session bus
// it is given: it answers the clock's questions, prints each, and never fires a watch, as
// Mutter does while nobody touches the computer.
#include <cstdio>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

class IdleMonitor : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public slots:
    quint64 GetIdletime() { return asked("GetIdletime", 0); }
    uint AddIdleWatch(quint64) { return uint(asked("AddIdleWatch", 1)); }
    uint AddUserActiveWatch() { return uint(asked("AddUserActiveWatch", 2)); }
    void RemoveWatch(uint) { asked("RemoveWatch", 0); }

private:
    // One line a question, for the count the benchmark prints.
    static quint64 asked(const char* method, quint64 answer)
    {
        std::printf("%s\n", method);
        std::fflush(stdout);
        return answer;
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    IdleMonitor monitor;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &monitor,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")))
        return 1;
    return app.exec();
}

#include "IdleMonitorStandIn.moc"
