/*
 * Runs xprop and xdotool as separate processes against one display and turns their printed text
 * into window ids, states and geometry. The queries go through run(), so a tool that fails to
 * start or takes too long shows up as an empty result, not as an error. waitFor() repeats a check
 * while Qt events are handled in between.
 */
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

// Reads and drives an X display through the X utilities (xprop, xdotool), as a
// user's tools would see it.
class XDisplayTools
{
public:
    explicit XDisplayTools(QString display) : m_display(std::move(display)) {}

    static bool haveTools() { return have("xprop") && have("xdotool"); }
    static bool have(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

    QString run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        // A library preloaded into the test program must not be loaded into the tools as well.
        env.remove("LD_PRELOAD");
        p.setProcessEnvironment(env);
        p.start(program, args);
        // Also false when the program could not start. The exit code is not looked at, so what a
        // failing tool printed to standard output is still returned.
        if (!p.waitForFinished(5000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A window manager has announced itself on the root window.
    bool waitForWindowManager(int ms) const
    {
        return waitFor(ms, [this] {
            return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
        });
    }

    // The windows the window manager manages (_NET_CLIENT_LIST).
    QList<qulonglong> clientList() const
    {
        QList<qulonglong> ids;
        const QString out = run("xprop", {"-root", "_NET_CLIENT_LIST"});
        static const QRegularExpression hex("0x[0-9a-fA-F]+");
        // The ids follow the '#', as in "window id # 0x1a, 0x2b"; without a '#' the section is
        // empty and so is the list.
        for (auto it = hex.globalMatch(out.section('#', 1)); it.hasNext();)
            ids << it.next().captured().toULongLong(nullptr, 16);
        return ids;
    }

    QStringList netWmState(qulonglong window) const
    {
        const QString out = run("xprop", {"-id", QString::number(window), "_NET_WM_STATE"});
        // Without the property xprop prints a message that has no '='.
        if (!out.contains('='))
            return {};
        QStringList states = out.section('=', 1).split(',', Qt::SkipEmptyParts);
        for (QString& s : states)
            s = s.trimmed();
        return states;
    }

    // Visible windows of a process with the given size, as xdotool finds them.
    QList<qulonglong> visibleWindows(qint64 pid, const QSize& size = {}) const
    {
        QList<qulonglong> found;
        const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
                                    .split('\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            // The default QSize is -1 by -1, which counts as empty, so no geometry is asked for
            // and each id is taken.
            if (size.isEmpty() || geometry(id.toULongLong()).second == size)
                found << id.toULongLong();
        }
        return found;
    }

    std::pair<QPoint, QSize> geometry(qulonglong window) const
    {
        const QString out = run("xdotool", {"getwindowgeometry", QString::number(window)});
        // Position and Geometry stand on separate lines, so the dot has to match line breaks too.
        static const QRegularExpression re("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                           QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(out);
        // The caller then gets the point 0,0 and an invalid size, which equals no real window's
        // size.
        if (!m.hasMatch())
            return {};
        return {QPoint(m.captured(1).toInt(), m.captured(2).toInt()),
                QSize(m.captured(3).toInt(), m.captured(4).toInt())};
    }

    // A left-button drag with the XTEST pointer, with a pause at each step as a hand makes.
    void drag(const QPoint& from, const QPoint& by) const
    {
        const QPoint to = from + by;
        run("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y())});
        QThread::msleep(150);
        // The button stays down on the X server after this process ends, until the mouseup below.
        run("xdotool", {"mousedown", "1"});
        QThread::msleep(150);
        run("xdotool", {"mousemove", QString::number(to.x()), QString::number(to.y())});
        QThread::msleep(150);
        run("xdotool", {"mouseup", "1"});
    }

    template <typename Pred> static bool waitFor(int ms, Pred pred)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (pred())
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(25);
        }
        // One last look, so that a change during the final sleep still counts and a wait of 0 ms
        // still checks once.
        return pred();
    }

private:
    QString m_display;
};
