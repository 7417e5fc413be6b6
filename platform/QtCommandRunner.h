#pragma once

#include "platform/CommandRunner.h"

#include <QObject>

// CommandRunner through QProcess, asynchronously. A command that hangs (a
// desktop service that does not answer) is ended after `timeoutMs`.
class QtCommandRunner : public QObject, public CommandRunner
{
    Q_OBJECT
public:
    explicit QtCommandRunner(int timeoutMs = 10000, QObject* parent = nullptr);
    // Running commands are ended; their callbacks are not called any more.
    ~QtCommandRunner() override;

    void run(const QString& program, const QStringList& arguments, Done done) override;

private:
    int m_timeoutMs;
};
