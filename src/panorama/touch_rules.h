#pragma once
// The touch rules that the view control and the first-use tutorial share: when
// a single touch counts as moved, when its release counts as a tap, the finger
// distances of a two-finger pinch, and the reading of one frame's touches with
// these rules (Gestures).

#include "platform/engine/input.h"
#include "platform/engine/math.h"

#include <cstdint>

namespace touch_rules {

// A single touch that has gone this far (screen pixels) from where it began is
// a drag, not a tap.
constexpr float kMoveDistance = 20;
// A tap is released before this many seconds...
constexpr float kTapSeconds = 0.5f;
// ...and pressed harder than this (a desktop mouse reads full pressure, 1).
constexpr float kTapPressure = 0.9f;

inline bool movedFar(engine::Vec2 offsetFromStart) { return offsetFromStart.length() >= kMoveDistance; }

inline bool isTap(bool began, bool moved, float pressure, float secondsHeld) {
    return began && !moved && pressure > kTapPressure && secondsHeld < kTapSeconds;
}

struct PinchDistances {
    float previous = 0;  // before this frame's movement
    float current = 0;
};

inline PinchDistances pinchDistances(const engine::Touch& a, const engine::Touch& b) {
    const engine::Vec2 prevA = a.position - a.deltaPosition;
    const engine::Vec2 prevB = b.position - b.deltaPosition;
    return {engine::Vec2::distance(prevA, prevB), engine::Vec2::distance(a.position, b.position)};
}

// Reads the touches of each frame with the rules above, for a component that
// watches them on its own (the view control's Input_Manager, the first-use
// tutorial): the state below is the component's own, kept from frame to
// frame. One finger down is a drag or, released soon enough without moving
// and pressed hard enough, a tap; two fingers are a pinch.
class TouchReader {
public:
    std::int32_t NB_Touch = 0;  // touches this frame
    bool hasMoved = false;      // the single touch has gone kMoveDistance from where it began
    bool beginTouch = false;    // the single touch began while this reader watched
    float touchDeltaTime = 0;   // seconds since the single touch began
    engine::Vec2 StartPos{};    // the single touch: where it began, where it is, and the offset
    engine::Vec2 Pointer_pos{};
    engine::Vec2 Direction{};
    float prevPinchDistance = 0;  // finger distance before and after this frame's movement
    float currentPinchDistance = 0;

    engine::Vec2 GetPointerPos() const { return Pointer_pos; }

protected:
    // What this frame's touches did, besides the state above.
    struct Frame {
        // With one finger down: its id and its phase in this frame; moving, its
        // step (pixels); lifted, whether that was a tap and its tap count.
        // With a pinch: the id of touch 0.
        std::int32_t fingerId = 0;
        engine::TouchPhase phase = engine::TouchPhase::Canceled;
        engine::Vec2 step{};
        bool tap = false;
        std::int32_t tapCount = 1;
        // With a pinch: whether one of its fingers came down in this frame,
        // and the midpoint of the two.
        bool pinchBegan = false;
        engine::Vec2 pinchCentre{};
    };

    // Reads this frame's touches; `seconds` is the frame's time step. Two
    // touches are read as a pinch only with `pinch`.
    Frame readTouches(float seconds, bool pinch = true);
};

}  // namespace touch_rules
