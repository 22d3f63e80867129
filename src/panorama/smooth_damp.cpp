/*
 * Computes one easing step per call in closed form; angles reuse the plain version with a target
 * rewritten relative to the current value.
 */
#include "panorama/smooth_damp.h"

#include "platform/engine/math.h"

#include <algorithm>

namespace smooth {

float damp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x): with smoothTime 0.5 and dt 0.1, x is 0.4 and decay about 0.67.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Landing past the target stops at the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

float dampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // From 350 to 10 the target passed on is 370, so the result can leave 0 to 360.
    return damp(current, current + engine::deltaAngle(current, target), velocity, smoothTime, dt);
}

}  // namespace smooth
