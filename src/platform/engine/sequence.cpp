/*
 * Links coroutines to the scheduler's task records. Each wait stores the suspended coroutine as
 * the task's leaf and registers its condition; a nested sequence takes over the leaf and hands it
 * back when it ends, so one task serves the whole chain.
 */
#include "platform/engine/sequence.h"

#include "platform/engine/engine.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"

#include <exception>

namespace engine {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    detail::Task* t = p.task;
    // The no-op handle returns control to Scheduler::resume(), which sees finished and frees the
    // chain. After a failure the outer levels are therefore never continued.
    if (p.failed || !p.continuation) {
        // The outermost sequence ended (or one level failed, which ends them all).
        if (t) t->finished = true;
        return std::noop_coroutine();
    }
    if (t) t->leaf = p.continuation;
    return p.continuation;
}

void Sequence::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("engine: sequence stopped by an error: ") + e.what());
    } catch (...) {
        log::error("engine: sequence stopped by an unknown error");
    }
}

// The inner sequence has no task until it is awaited; here it joins the outer one's. Returning its
// handle starts it at once, without waiting for a frame.
std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle outer) noexcept {
    auto& ip = inner.handle().promise();
    ip.task = outer.promise().task;
    ip.continuation = outer;
    if (ip.task) ip.task->leaf = inner.handle();
    return inner.handle();
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* t = h.promise().task) {
        t->leaf = h;
        Scheduler::current().waitTime(t, seconds);
    }
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* t = h.promise().task) {
        t->leaf = h;
        Scheduler::current().waitFrame(t);
    }
}

void WaitEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    if (auto* t = h.promise().task) {
        t->leaf = h;
        Scheduler::current().waitEndOfFrame(t);
    }
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    if (auto* t = h.promise().task) {
        t->leaf = h;
        Scheduler::current().waitUntil(t, predicate, signalled);
    }
}

}  // namespace engine
