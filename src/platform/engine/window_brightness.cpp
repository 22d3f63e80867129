/*
 * Keeps one process-wide level; clamping comes before the comparison, so setting 1.5 while at 1
 * changes nothing and requests no frame.
 */
#include "platform/engine/window_brightness.h"

#include "platform/engine/wake.h"

#include <algorithm>
#include <cmath>

namespace engine::window {

namespace {
float& level() {
    static float value = 1;
    return value;
}
}  // namespace

float brightness() { return level(); }

void setBrightness(float value) {
    const float b = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    if (b == level()) return;
    level() = b;
    wake::requestFrame();
}

}  // namespace engine::window
