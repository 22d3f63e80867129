#include "platform/engine/wake.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/task.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace wake {
namespace {

std::atomic<bool> g_requested{false};
std::atomic<int> g_holds{0};

struct Waker {
    std::mutex lock;
    std::function<void()> fn;
};
Waker& waker() {
    static Waker w;
    return w;
}

}  // namespace

void requestFrame() { g_requested.store(true, std::memory_order_relaxed); }

Hold::Hold() : holding_(true) { ++g_holds; }
Hold::~Hold() { release(); }
Hold::Hold(Hold&& other) noexcept : holding_(other.holding_) { other.holding_ = false; }
Hold& Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        holding_ = other.holding_;
        other.holding_ = false;
    }
    return *this;
}
void Hold::release() {
    if (holding_) --g_holds;
    holding_ = false;
}

bool held() { return g_holds.load() > 0; }

void poke() {
    Waker& w = waker();
    std::lock_guard<std::mutex> guard(w.lock);
    if (w.fn) w.fn();
}

void setWaker(std::function<void()> fn) {
    Waker& w = waker();
    std::lock_guard<std::mutex> guard(w.lock);
    w.fn = std::move(fn);
}

namespace detail {
bool takeFrameRequest() { return g_requested.exchange(false, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace wake

void Scheduler::wakeNeeds(bool& frameSoon, double& earliestDue) const {
    using W = detail::Task::Wait;
    for (const auto& t : tasks_) {
        if (t->dead || t->finished) continue;
        if (t->wait == W::Time)
            earliestDue = std::min(earliestDue, t->wakeTime);
        else if (t->wait == W::Until && t->signalled)
            continue;  // a poke from the worker that finishes it wakes the loop
        else
            frameSoon = true;  // the next frame, the end of a frame, or a condition to test
    }
    for (const auto& t : timers_)
        if (!t->dead) earliestDue = std::min(earliestDue, t->next);
}

WakeState Engine::wakeState() {
    WakeState w;
    // A behaviour whose object was switched off before its first frame waits
    // for it without needing one: it gets it in the frame after it is switched
    // on again, and that frame runs because something switched it on.
    const bool firstFrameDue =
        std::any_of(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), [](const Ref<Behaviour>& r) {
            const Behaviour* b = r.get();
            return b && !b->destroyed() && b->isActiveAndEnabled();
        });
    w.frameSoon = wake::detail::takeFrameRequest() || wake::held() || firstFrameDue ||
                  pendingLoad_.has_value() || !destroyObjects_.empty() || !destroyComponents_.empty();
    double due = std::numeric_limits<double>::infinity();
    scheduler_->wakeNeeds(w.frameSoon, due);
    if (due < std::numeric_limits<double>::infinity() && time_.timeScale > 0)
        w.secondsToNextWake = std::max(0.0, (due - time_.time) / time_.timeScale);
    return w;
}

}  // namespace engine
