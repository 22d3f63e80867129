#pragma once
// Engine-private records of running sequences and timers.

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {
class Behaviour;
namespace detail {

struct Task {
    enum class Wait { None, Time, Frame, EndOfFrame, Until };
    SequenceId id = 0;
    Behaviour* owner = nullptr;
    Sequence root;
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double wakeTime = 0;
    std::uint64_t waitFrame = 0;
    std::function<bool()> predicate;
    bool signalled = false;  // the predicate waits for a wake::poke()
    bool finished = false;
    bool running = false;
    bool dead = false;
};

struct Timer {
    Behaviour* owner = nullptr;
    std::function<void()> fn;
    double next = 0;
    float period = 0;
    bool dead = false;
};

}  // namespace detail
}  // namespace engine
