#pragma once
// Whether the engine needs frames, so that a still screen costs nothing.
//
// A backend that can sleep (the desktop loop) asks the engine after each frame
// what it needs next: another frame soon (something moves), or nothing until a
// time (the earliest timer or timed wait), or nothing until the next input. It
// then draws only when something visible may have changed and otherwise waits.
//
// The engine knows its own reasons: sequences waiting for the next frame, the
// end of the frame or a condition (`until`), components waiting for their first
// frame, a pending scene load or destruction. Components that move things by
// themselves frame after frame say so:
//
//   void Fader::onFrame() { if (fading) { step(); wake::requestFrame(); } }   // one more frame
//   wake::Hold keep;   // a member of a gyro-driven camera or a playing video: frames while it lives
//
// A headless run (tests, tours) steps frames itself and ignores all of this.

#include <atomic>
#include <functional>
#include <limits>

namespace engine {

struct WakeState {
    // Run the next frame at the frame rate: something is moving.
    bool frameSoon = false;
    // Otherwise: real seconds until the earliest timer or timed wait is due
    // (infinity: nothing is due; wait for input).
    double secondsToNextWake = std::numeric_limits<double>::infinity();
};

namespace wake {

// This frame moved something visible and the next one will too (an animation,
// a fade, a list coasting to rest): the loop runs another frame.
void requestFrame();

// Frames without pause while it lives (a camera that follows the gyroscope, a
// playing video). Movable, not copyable.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // An empty hold asks for nothing (a video that stopped).
    void release();
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
};

// Whether any Hold is alive.
bool held();

// Wakes a sleeping loop from any thread (work finished on a worker thread that
// the next frame hands over). The backend installs how; without one it does
// nothing.
void poke();
void setWaker(std::function<void()> waker);

namespace detail {
// The frame requests since the last call, cleared (Engine::wakeState).
bool takeFrameRequest();
}  // namespace detail

}  // namespace wake
}  // namespace engine
