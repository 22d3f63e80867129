/*
 * Keeps the coroutine sequences and delayed calls of an engine and picks, at each step of a frame,
 * those that go on. A new sequence runs at once up to its first wait; the awaiter there records in
 * the task what it waits for, and resumeSequences() later tests that record against the engine's
 * clock. Resumed code and timer callbacks may call back into the scheduler, so entries are marked
 * dead first and the loops work on lists gathered beforehand.
 */
#include "platform/engine/scheduler.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler(Engine& engine) : engine_(engine) {}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Freeing a task destroys its root Sequence, and with it the coroutine frame and any nested
    // sequence held there in a local variable.
    for (auto& t : tasks_) t->dead = true;
    tasks_.clear();
    timers_.clear();
}

// ---------------------------------------------------------------- sequences

SequenceId Scheduler::start(Behaviour* owner, Sequence seq) {
    // Real ids count up from 1, so 0 tells the caller that nothing was started.
    if (!seq.valid()) return 0;
    if (!owner || owner->destroyed() || !owner->object().activeInHierarchy()) {
        log::warning("engine: Sequence not started: object '" +
                     (owner ? owner->object().name : std::string("?")) + "' is inactive");
        return 0;
    }
    auto task = std::make_unique<detail::Task>();
    detail::Task* t = task.get();
    t->id = nextId_++;
    t->owner = owner;
    t->root = std::move(seq);
    t->root.handle().promise().task = t;
    t->leaf = t->root.handle();
    tasks_.push_back(std::move(task));
    // resume() frees the task when the sequence ends without waiting, so the id is copied first.
    const SequenceId id = t->id;
    resume(t);
    return id;
}

void Scheduler::resume(detail::Task* t) {
    if (t->dead || t->finished) return;
    // Cleared before the run, because the next awaiter reached inside it fills these fields again.
    t->wait = detail::Task::Wait::None;
    t->predicate = nullptr;
    t->running = true;
    t->leaf.resume();
    t->running = false;
    // A stop() made from inside the sequence only marks it dead, since a coroutine may be
    // destroyed only while suspended. Control is back here, so the frame can go; t must not be
    // used afterwards.
    if (t->finished || t->dead) {
        t->dead = true;
        t->root = Sequence();
        tasks_.remove_if([t](const std::unique_ptr<detail::Task>& p) { return p.get() == t; });
    }
}

void Scheduler::stop(Behaviour* owner, SequenceId id) {
    for (auto& t : tasks_)
        if (t->owner == owner && t->id == id && !t->dead) {
            // The dead entry stays in the list until a later clean-up; only the frame of a
            // suspended sequence is freed here.
            t->dead = true;
            if (!t->running) t->root = Sequence();
        }
}

void Scheduler::stopAll(Behaviour* owner) {
    bool any = false;
    for (auto& t : tasks_)
        if (t->owner == owner && !t->dead) {
            t->dead = true;
            any = true;
            if (!t->running) t->root = Sequence();
        }
    // During a frame the nodes stay, as resumeSequences() may be holding pointers to them; it
    // removes them at its end.
    if (any && !engine_.inFrame_)
        tasks_.remove_if([](const std::unique_ptr<detail::Task>& p) { return p->dead && !p->running; });
}

bool Scheduler::running(const Behaviour* owner, SequenceId id) const {
    for (auto& t : tasks_)
        if (t->owner == owner && t->id == id && !t->dead && !t->finished) return true;
    return false;
}

void Scheduler::waitTime(detail::Task* t, float s) {
    t->wait = detail::Task::Wait::Time;
    // Scaled time: seconds(0.5) begun at 2.0 is due at 2.5. The frame number also holds back
    // seconds(0) until the next frame.
    t->wakeTime = engine_.time().time + s;
    t->waitFrame = engine_.time().frameCount;
}
void Scheduler::waitFrame(detail::Task* t) {
    t->wait = detail::Task::Wait::Frame;
    t->waitFrame = engine_.time().frameCount;
}
void Scheduler::waitEndOfFrame(detail::Task* t) {
    t->wait = detail::Task::Wait::EndOfFrame;
    t->waitFrame = engine_.time().frameCount;
}
void Scheduler::waitUntil(detail::Task* t, std::function<bool()> pred, bool signalled) {
    t->wait = detail::Task::Wait::Until;
    t->predicate = std::move(pred);
    t->signalled = signalled;
    t->waitFrame = engine_.time().frameCount;
}

void Scheduler::resumeSequences(bool endOfFrame) {
    using W = detail::Task::Wait;
    // Gathered first and resumed afterwards, so a sequence started by one of these is not picked
    // up again in the same step.
    std::vector<detail::Task*> ready;
    for (auto& up : tasks_) {
        detail::Task* t = up.get();
        if (t->dead || t->finished || t->running) continue;
        bool go = false;
        if (endOfFrame) {
            // No frame check here: a wait for the end of the frame may be met in the frame that
            // began it.
            go = t->wait == W::EndOfFrame;
        } else if (t->waitFrame < engine_.time().frameCount) {
            switch (t->wait) {
                case W::Frame:
                    go = true;
                    break;
                case W::Time:
                    // The small tolerance keeps rounding in the summed times from costing an extra
                    // frame.
                    go = engine_.time().time + 1e-9 >= t->wakeTime;
                    break;
                case W::Until:
                    go = !t->predicate || t->predicate();
                    break;
                default:
                    break;
            }
        }
        if (go) ready.push_back(t);
    }
    for (detail::Task* t : ready) {
        // A sequence resumed earlier in this step may have stopped this one.
        bool present = false;
        // The pointer may be stale by now, so it is only compared until it is found in the list.
        for (auto& up : tasks_)
            if (up.get() == t) {
                present = true;
                break;
            }
        if (present && !t->dead) resume(t);
    }
    tasks_.remove_if([](const std::unique_ptr<detail::Task>& p) { return p->dead && !p->running; });
}

void Scheduler::addTimer(Behaviour* owner, std::function<void()> fn, float delay, float period) {
    if (!owner || !owner->object().activeInHierarchy()) {
        log::warning("engine: Invoke not started: object is inactive");
        return;
    }
    auto t = std::make_unique<detail::Timer>();
    t->owner = owner;
    t->fn = std::move(fn);
    // A negative delay counts as 0.
    t->next = engine_.time().time + std::max(0.0f, delay);
    t->period = period;
    timers_.push_back(std::move(t));
}

void Scheduler::cancelTimers(const Behaviour* owner) {
    for (auto& t : timers_)
        if (t->owner == owner) t->dead = true;
    // During a frame they are only marked, which keeps the pointers gathered by runTimers() valid.
    if (!engine_.inFrame_) timers_.remove_if([](const std::unique_ptr<detail::Timer>& t) { return t->dead; });
}

bool Scheduler::hasTimers(const Behaviour* owner) const {
    for (auto& t : timers_)
        if (t->owner == owner && !t->dead) return true;
    return false;
}

void Scheduler::runTimers() {
    std::vector<detail::Timer*> due;
    for (auto& t : timers_)
        if (!t->dead && engine_.time().time + 1e-9 >= t->next) due.push_back(t.get());
    for (detail::Timer* t : due) {
        // A callback run earlier in this loop may have cancelled this timer.
        if (t->dead) continue;
        if (t->period > 0) {
            t->next += t->period;
            // Missed calls are dropped, not made up: with a period of 0.5 and a due time of 1.0,
            // running at 3.0 gives 1.5, which is past, so the next is 3.5.
            if (t->next < engine_.time().time) t->next = engine_.time().time + t->period;
        } else {
            // Marked before the call, so hasTimers() no longer counts a one-shot timer while its
            // own callback runs.
            t->dead = true;
        }
        auto fn = t->fn;  // the call may cancel the timer
        fn();
    }
    timers_.remove_if([](const std::unique_ptr<detail::Timer>& t) { return t->dead; });
}

}  // namespace engine
