#pragma once
// The critically damped spring easing by which the dial glides to a period and
// the transition picto blends: it leaves quickly, slows down near the target
// and never overshoots it. No speed limit; `velocity` carries over between calls.

namespace smooth {

float damp(float current, float target, float& velocity, float smoothTime, float dt);
// The same for angles in degrees, taking the shorter way round to the target.
float dampAngle(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace smooth
