// A minimal StatusNotifier watcher for the tests: takes the watcher's name on the
// session bus, starts the program given on its command line, and reports on
// stdout what the program's item shows:
//   registered <service>, icon black|green|red|other, tooltip <text>
// Lines on stdin call the item: "activate" (left click), "menu" (right click).
#include <cstdio>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextStream>
#include <unistd.h>

namespace {

const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Flushes after each line because stdout into a pipe is block-buffered: without it a reader
// waiting for "registered" would get nothing until the buffer filled or this process ended.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The colour of the largest picture: the face fills most opaque pixels.
QString iconColour(const QDBusArgument& arg)
{
    // Keeps the widest picture whose byte count fits its size, so a 22 by 22 picture needs 22 * 22
    // * 4 = 1936 bytes. Of two equally wide ones the first stays. If none fits, best stays empty
    // and the result is "none".
    int bestWidth = 0;
    QByteArray best;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> w >> h >> bytes;
        arg.endStructure();
        if (w > bestWidth && bytes.size() == w * h * 4) {
            bestWidth = w;
            best = bytes;
        }
    }
    arg.endArray();
    long r = 0, g = 0, b = 0, n = 0;
    for (int i = 0; i + 3 < best.size(); i += 4) { // ARGB, big-endian
        // Leaves out transparent and half-transparent pixels, whose colour would pull the average
        // away from the face.
        if (uchar(best[i]) < 200)
            continue;
        r += uchar(best[i + 1]);
        g += uchar(best[i + 2]);
        b += uchar(best[i + 3]);
        ++n;
    }
    // Also guards the divisions below against a zero count.
    if (n == 0)
        return QStringLiteral("none");
    // The averages are compared by their distance, not their brightness. (40, 160, 60) is green,
    // as 160 exceeds both 80 and 100; (60, 60, 60) is black, and so is any lighter grey. A lead of
    // 35, as in (100, 135, 100), is too small for green and too large for black, and gives
    // "other".
    r /= n, g /= n, b /= n;
    if (g > r + 40 && g > b + 40)
        return QStringLiteral("green");
    if (r > g + 40 && r > b + 40)
        return QStringLiteral("red");
    if (qAbs(r - g) < 30 && qAbs(g - b) < 30)
        return QStringLiteral("black"); // the dark face and its lighter blinking phase
    return QStringLiteral("other");
}

// Registration stores the item's address in m_service and m_path, and later property reads and
// clicks go there. m_icon and m_tip hold what was last printed, so repeated signals without a
// visible change stay silent.
class Watcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    explicit Watcher(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Items may ask this before showing themselves, so it claims a host although this program
    // draws no tray.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

    // Sends a click to the item registered last. Activate and ContextMenu both take a screen
    // position, here 10, 10. NoBlock returns without waiting for a reply, so an item that opens a
    // menu in its handler can't hold up this event loop; a failed call goes unreported.
    void call(const QString& method)
    {
        if (m_service.isEmpty())
            return say(QStringLiteral("error no item"));
        QDBusMessage m = QDBusMessage::createMethodCall(m_service, m_path, ItemInterface, method);
        m << 10 << 10;
        m_bus.call(m, QDBus::NoBlock);
    }

public slots:
    // Accepts both forms of registration. A path such as "/Item" sent by ":1.5" gives ":1.5/Item",
    // with the service taken from the sender; a service name gets the default path. Qt fills in
    // the trailing QDBusMessage itself, so it is not part of the D-Bus signature.
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message)
    {
        m_service = serviceOrPath.startsWith(u'/') ? message.service() : serviceOrPath;
        m_path = serviceOrPath.startsWith(u'/') ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        m_items << m_service + m_path;
        say(QStringLiteral("registered ") + m_service + m_path);
        // Either signal leads to report(), which reads both properties again; show() then drops
        // the one that has not changed.
        for (const char* signal : {"NewIcon", "NewToolTip"})
            m_bus.connect(m_service, m_path, ItemInterface, QLatin1String(signal), this, SLOT(report()));
        // Reports the first state at once, since the signals announce later changes only.
        report();
    }
    // Nothing to record: hostRegistered() answers true anyway. The slot exists so that a host's
    // call succeeds.
    void RegisterStatusNotifierHost(const QString&) {}

    // Reads the properties without blocking: the item may be calling this watcher meanwhile.
    void report()
    {
        get(QStringLiteral("IconPixmap"), [this](const QVariant& v) {
            if (v.canConvert<QDBusArgument>())
                show(QStringLiteral("icon "), m_icon, iconColour(v.value<QDBusArgument>()));
        });
        get(QStringLiteral("ToolTip"), [this](const QVariant& v) {
            if (v.canConvert<QDBusArgument>())
                show(QStringLiteral("tooltip "), m_tip, toolTip(v.value<QDBusArgument>()));
        });
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    // Reads one property asynchronously and passes its value to done once the reply arrives
    // through the event loop. An error reply, including the one Qt creates after 5000 ms without
    // an answer, prints an "error" line and done is not called.
    template <typename Done> void get(const QString& name, Done done)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            m_service, m_path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m << ItemInterface << name;
        auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(m, 5000), this);
        // Captures by copy, because get() has returned long before the reply comes in.
        connect(call, &QDBusPendingCallWatcher::finished, this, [name, done](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return say(QStringLiteral("error ") + name + u' ' + reply.errorMessage());
            // Properties.Get wraps its value in a D-Bus variant, which has to be unwrapped before
            // the callbacks can look for a QDBusArgument.
            done(reply.arguments().first().value<QDBusVariant>().variant());
        });
    }
    // Prints and remembers a changed value. last starts empty, so a tooltip that is empty from the
    // beginning prints nothing.
    static void show(const QString& what, QString& last, const QString& now)
    {
        if (now != last)
            say(what + (last = now));
    }
    // ToolTip is (icon name, pictures, title, text).
    static QString toolTip(const QDBusArgument& arg)
    {
        QString iconName, title, text;
        // The reads must follow the order of the D-Bus structure exactly. The pictures are not
        // used, but they have to be read through to reach the title and text behind them.
        arg.beginStructure();
        arg >> iconName;
        arg.beginArray();
        while (!arg.atEnd()) {
            int w = 0, h = 0;
            QByteArray bytes;
            arg.beginStructure();
            arg >> w >> h >> bytes;
            arg.endStructure();
        }
        arg.endArray();
        arg >> title >> text;
        arg.endStructure();
        // "Title" and "text" become "Title text"; without a text no trailing space is left.
        return text.isEmpty() ? title : title + u' ' + text;
    }

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QStringList m_items;
    QString m_icon;
    QString m_tip;
};

} // namespace

// Claims the watcher's name first and starts the program second, so the program finds a watcher
// when it looks for one. Then the event loop serves D-Bus, the program's end and stdin together.
// Returns 2 without a program to run, 1 if the bus or the program fails, otherwise 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        say(QStringLiteral("usage: sni_watcher program [arguments]"));
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher(bus);
    // The object is registered before the name, so whoever sees the name appear can already call
    // it.
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        say(QStringLiteral("error no session bus"));
        return 1;
    }

    QProcess program;
    // stdout carries the reports that a test parses, so the program's own output is discarded
    // there while its errors still pass through.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    // The program's exit code is printed, not returned: this process ends with 0 even if the
    // program failed.
    QObject::connect(&program, &QProcess::finished, &app, [&](int code) {
        say(QStringLiteral("exited ") + QString::number(code));
        app.exit(0);
    });
    program.start(args.first(), args.mid(1));
    if (!program.waitForStarted(10000)) {
        say(QStringLiteral("error program did not start"));
        return 1;
    }
    say(QStringLiteral("pid ") + QString::number(program.processId()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input the descriptor stays readable and the notifier would fire without pause,
        // so it is switched off. The program is asked to end too, which keeps it from outliving
        // the test that drove it.
        if (n <= 0) {
            input.setEnabled(false);
            program.terminate();
            return;
        }
        // One read can bring several commands: "activate\nmenu\n" makes both calls, in that order.
        for (const QString& command : QString::fromLatin1(buffer, int(n)).split(u'\n', Qt::SkipEmptyParts)) {
            // Does not leave the event loop itself; that happens in the finished handler, after
            // "exited" has been printed.
            if (command == QLatin1String("quit"))
                program.terminate();
            else if (command == QLatin1String("activate"))
                watcher.call(QStringLiteral("Activate"));
            else if (command == QLatin1String("menu"))
                watcher.call(QStringLiteral("ContextMenu"));
        }
    });
    return app.exec();
}

#include "SniWatcher.moc"
