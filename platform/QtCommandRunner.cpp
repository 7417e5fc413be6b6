/*
 * Runs each command in a QProcess of its own, a child of the runner, with a timer that kills it
 * when it takes too long. The end of the process and a failed start lead to the same closure,
 * which hands one Result to the callback.
 */
#include "platform/QtCommandRunner.h"

#include <memory>
#include <QProcess>
#include <QTimer>

QtCommandRunner::QtCommandRunner(int timeoutMs, QObject* parent) : QObject(parent), m_timeoutMs(timeoutMs) {}

QtCommandRunner::~QtCommandRunner()
{
    for (QProcess* p : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // Disconnected before the kill: otherwise finished() would call back while the runner is
        // being destroyed.
        p->disconnect();
        p->kill();
        p->waitForFinished(1000);
    }
}

void QtCommandRunner::run(const QString& program, const QStringList& arguments, Done done)
{
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // A command that reads its input gets end of file at once instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    // Reported once, whichever comes first: the end, a failed start or the timeout.
    auto finish = [process, done = std::move(done)](const Result& result) {
        process->disconnect();
        // Deleted later because this runs inside a signal of the process; the timer goes with it
        // as its child.
        process->deleteLater();
        if (done)
            done(result);
    };
    connect(process, &QProcess::finished, this, [process, finish](int code, QProcess::ExitStatus status) {
        Result r;
        r.started = true;
        r.exitCode = status == QProcess::NormalExit ? code : -1;
        r.output = process->readAllStandardOutput();
        finish(r);
    });
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a kill ends in finished()
        finish(Result{});
    });
    // The kill ends in finished() as a crash, so a timeout is reported with started true, exitCode
    // -1 and the output read so far.
    connect(timer, &QTimer::timeout, process, [process] { process->kill(); });
    timer->start(m_timeoutMs);
    process->start(program, arguments);
}
