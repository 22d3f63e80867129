#pragma once
// Timed sequences: C++20 coroutines that the engine resumes on the main thread.
//
//   engine::Sequence FadeIn(CanvasGroup* g, float duration) {
//       float t = 0;
//       while (t < duration) {
//           g->alpha = t / duration;
//           co_await engine::nextFrame();
//           t += engine::Time::deltaTime();
//       }
//   }
//   startSequence(FadeIn(group, 0.3f));
//
// Waits: seconds(s) (scaled time), nextFrame(), endOfFrame(), until(predicate),
// untilSignalled(predicate) for work that another thread finishes and then
// wakes the loop (wake::poke), and another Sequence held in a local variable (`Sequence inner = ...; co_await
// inner;`). Keep every co_await a statement of its own, with no lambda or non-trivial temporary in the same
// expression, and take coroutine parameters by value.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using SequenceId = std::uint64_t;

namespace detail {
struct Task;
}

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        std::coroutine_handle<> continuation;
        bool failed = false;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a nested sequence runs it to its end before the outer one goes on.
    struct NestedAwaiter {
        Sequence& inner;
        bool await_ready() const noexcept { return inner.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & { return NestedAwaiter{*this}; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // The predicate turns true only after a wake::poke() (a worker thread's
    // result): a sleeping loop need not run frames to test it.
    bool signalled = false;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitEndOfFrame endOfFrame() { return {}; }
inline WaitUntil until(std::function<bool()> predicate) { return WaitUntil{std::move(predicate)}; }
inline WaitUntil untilSignalled(std::function<bool()> predicate) {
    return WaitUntil{std::move(predicate), true};
}

}  // namespace engine
