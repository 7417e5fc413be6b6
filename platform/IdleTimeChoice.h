#pragma once

#include <memory>
#include <QObject>
#include <QString>
#include <vector>

class IdleTimeSource;

// The idle time of the first source, in the order given, that answers. A
// source waits for those before it to answer or fail, so that a desktop's own
// service wins over one that sees only part of the input; the ones after the
// chosen one are released at once.
class IdleTimeChoice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IdleTimeChoice() override;

    // In the order of preference, before start().
    void add(std::unique_ptr<IdleTimeSource> source);
    // Starts every source; false when none can be here.
    bool start();
    // The chosen source's idle time; -1 while none is chosen.
    qint64 idleMilliseconds();
    // The chosen source's name; empty while none is chosen.
    QString name() const;

signals:
    void chosen(const QString& name);

private:
    enum class State
    {
        Waiting,
        Answered,
        Failed
    };
    struct Entry
    {
        std::unique_ptr<IdleTimeSource> source;
        State state = State::Waiting;
    };
    void setState(IdleTimeSource* source, State state);
    void choose();

    std::vector<Entry> m_entries;
    IdleTimeSource* m_chosen = nullptr;
    bool m_starting = false;
};
