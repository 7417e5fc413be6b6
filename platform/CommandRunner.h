#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a desktop command without a shell: the program and each argument are
// separate, so no text becomes part of a command line. The result comes
// asynchronously; tests answer from a script.
class CommandRunner
{
public:
    struct Result
    {
        bool started = false;
        int exitCode = -1;
        QByteArray output; // standard output
        bool ok() const { return started && exitCode == 0; }
    };
    using Done = std::function<void(const Result&)>;

    virtual ~CommandRunner() = default;
    virtual void run(const QString& program, const QStringList& arguments, Done done) = 0;
};
