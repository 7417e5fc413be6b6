/*
 * Picks one idle time source by order of preference and drops the rest. add() ties each source's
 * signals to setState(), start() starts them all, and choose() goes through the list again after
 * each state change. Reads go straight to the chosen source.
 */
#include "platform/IdleTimeChoice.h"

#include "platform/IdleTimeSource.h"

#include <algorithm>

// Defined here because deleting the entries' sources needs the complete IdleTimeSource type.
IdleTimeChoice::~IdleTimeChoice() = default;

void IdleTimeChoice::add(std::unique_ptr<IdleTimeSource> source)
{
    IdleTimeSource* s = source.get();
    connect(s, &IdleTimeSource::answered, this, [this, s] { setState(s, State::Answered); });
    connect(s, &IdleTimeSource::failed, this, [this, s] { setState(s, State::Failed); });
    m_entries.push_back({std::move(source), State::Waiting});
}

bool IdleTimeChoice::start()
{
    bool any = false;
    // Holds choose() back during the loop: it erases entries, which would invalidate the
    // iteration.
    m_starting = true;
    for (Entry& e : m_entries) {
        // A source may answer or fail within start() already.
        if (e.state == State::Waiting && !e.source->start())
            e.state = State::Failed;
        any = any || e.state != State::Failed;
    }
    m_starting = false;
    choose();
    return any;
}

qint64 IdleTimeChoice::idleMilliseconds()
{
    return m_chosen ? m_chosen->idleMilliseconds() : -1;
}

QString IdleTimeChoice::name() const
{
    return m_chosen ? m_chosen->name() : QString();
}

void IdleTimeChoice::setState(IdleTimeSource* source, State state)
{
    for (Entry& e : m_entries) {
        if (e.source.get() == source)
            e.state = state;
    }
    choose();
}

void IdleTimeChoice::choose()
{
    if (m_starting)
        return;
    IdleTimeSource* pick = nullptr;
    bool decided = false;
    for (const Entry& e : m_entries) {
        // A waiting source blocks those after it: Failed, Waiting, Answered decides nothing yet;
        // once the second fails, the third is picked.
        if (e.state == State::Waiting)
            break;
        if (e.state == State::Answered) {
            pick = e.source.get();
            decided = true;
            break;
        }
    }
    // When all have failed, pick stays null and every entry is dropped. If the chosen source fails
    // later, no other is left, and chosen() carries an empty name.
    if (!decided) {
        decided = std::all_of(m_entries.begin(), m_entries.end(),
                              [](const Entry& e) { return e.state == State::Failed; });
    }
    if (!decided)
        return;
    // Failed sources and those after the chosen one hold connections and
    // libraries for nothing. A source may be the sender of this very call.
    bool after = false;
    for (Entry& e : m_entries) {
        const bool drop = after || e.state == State::Failed;
        if (e.source.get() == pick)
            after = true;
        if (drop && e.source) {
            e.source->disconnect(this);
            e.source.release()->deleteLater();
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return !e.source; });
    if (pick != m_chosen) {
        m_chosen = pick;
        emit chosen(name());
    }
}
