/*
 * Answers time queries from the current engine's TimeState, fetched at each call, so an engine
 * must be running. Inside a fixed step, deltaTime() and time() switch to the fixed clock, while
 * timeAsDouble() and the unscaled values do not.
 */
#include "platform/engine/time.h"

#include "platform/engine/engine.h"

namespace engine {

static TimeState& t() { return Engine::current().time(); }

float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(t().inFixedStep ? t().fixedTime : t().time); }
double Time::timeAsDouble() { return t().time; }
float Time::unscaledTime() { return static_cast<float>(t().unscaledTime); }
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
float Time::timeScale() { return t().timeScale; }
// Negative scales are stored as 0.
void Time::setTimeScale(float scale) { t().timeScale = scale < 0 ? 0 : scale; }
std::uint64_t Time::frameCount() { return t().frameCount; }
int Time::targetFrameRate() { return t().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { t().targetFrameRate = fps; }

}  // namespace engine
