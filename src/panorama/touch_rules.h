#pragma once
// The touch rules that the view control and the first-use tutorial share: when
// a single touch counts as moved, when its release counts as a tap, and the
// finger distances of a two-finger pinch.

#include "platform/engine/input.h"
#include "platform/engine/math.h"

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

}  // namespace touch_rules
