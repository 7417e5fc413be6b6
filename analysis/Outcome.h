#pragma once

#include <QString>

// How a command of the analysis ended. A failure carries the complete text of
// its warning, so that the window shows it as it is and the terminal prints it.
struct Outcome
{
    enum class Status
    {
        Done,
        Aborted,
        Failed
    };

    Status status = Status::Done;
    QString message;

    static Outcome done() { return {}; }
    static Outcome aborted() { return {Status::Aborted, {}}; }
    static Outcome failed(const QString& message) { return {Status::Failed, message}; }

    bool isDone() const { return status == Status::Done; }
    bool isAborted() const { return status == Status::Aborted; }
    bool isFailed() const { return status == Status::Failed; }
};
