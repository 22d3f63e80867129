#pragma once
// Engine-internal: the sequences (coroutines started by behaviours) and timers
// (invoke, invokeRepeating) of one engine, and when each of them runs. The frame
// loop resumes them at their places in the frame; behaviours reach them through
// their own calls (startSequence, invoke, ...).

#include "platform/engine/sequence.h"
#include "platform/engine/task.h"

#include <functional>
#include <list>
#include <memory>

namespace engine {

class Behaviour;
class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running engine.
    static Scheduler& current();

    // Sequences belong to their owner: none starts while it is inactive, and
    // stopAll() ends them when it is switched off or destroyed.
    SequenceId start(Behaviour* owner, Sequence seq);
    void stop(Behaviour* owner, SequenceId id);
    void stopAll(Behaviour* owner);
    bool running(const Behaviour* owner, SequenceId id) const;

    // A timer calls `fn` after `delay` seconds, then every `period` seconds when
    // the period is above zero.
    void addTimer(Behaviour* owner, std::function<void()> fn, float delay, float period);
    void cancelTimers(const Behaviour* owner);
    bool hasTimers(const Behaviour* owner) const;

    // What a suspended sequence waits for (called by its awaiters).
    void waitTime(detail::Task* t, float seconds);
    void waitFrame(detail::Task* t);
    void waitEndOfFrame(detail::Task* t);
    void waitUntil(detail::Task* t, std::function<bool()> pred, bool signalled);

    // The frame loop's steps.
    void resumeSequences(bool endOfFrame);
    void runTimers();
    // Abandons every sequence and timer (the engine going away).
    void clear();
    // For a sleeping frame loop (wake.cpp): whether some sequence waits for the
    // next frame, the end of a frame or a condition, and the earliest scaled
    // time a timer or a timed wait is due (infinity: none).
    void wakeNeeds(bool& frameSoon, double& earliestDue) const;

private:
    void resume(detail::Task* t);

    Engine& engine_;
    std::list<std::unique_ptr<detail::Task>> tasks_;
    std::list<std::unique_ptr<detail::Timer>> timers_;
    SequenceId nextId_ = 1;
};

}  // namespace engine
