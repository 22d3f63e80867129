/*
 * Gives the acceleration in g from the first accelerometer that SDL can open. Nothing is opened
 * until the first read(), which goes through open(); one attempt is made per object and its
 * outcome stands, so after a failure later reads only test a flag.
 */
#include "platform/device/sdl_accelerometer.h"

#include "platform/engine/log.h"

#include <SDL.h>

#include <string>

namespace engine::device {

namespace {
constexpr float kGravity = 9.80665f;
}

// The sensor is closed before the subsystem it came from is quit, and each step runs only if
// open() got that far.
SdlAccelerometer::~SdlAccelerometer() {
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlAccelerometer::open() {
    if (tried_) return sensor_ != nullptr;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        log::info(std::string("device: no sensors (") + SDL_GetError() +
                  "); the device is never taken for lying still");
        return false;
    }
    subsystem_ = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        // A sensor that fails to open is passed over for the next one.
        if (sensor_) return true;
    }
    log::info("device: no accelerometer; the device is never taken for lying still");
    return false;
}

std::optional<Vec3> SdlAccelerometer::read() {
    if (!open()) return std::nullopt;
    SDL_SensorUpdate();
    float d[3] = {0, 0, 0};
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor_), d, 3) != 0) return std::nullopt;
    return Vec3{d[0] / kGravity, d[1] / kGravity, d[2] / kGravity};
}

}  // namespace engine::device
