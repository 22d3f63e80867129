#pragma once
// The acceleration from SDL's sensor API: the first accelerometer SDL finds
// (tablets and phones have one; a desktop has none, and then read() gives
// nothing after one "device: ..." line). Values are converted from m/s² to g.

#include "platform/device/device.h"

namespace engine::device {

class SdlAccelerometer : public Accelerometer {
public:
    SdlAccelerometer() = default;
    ~SdlAccelerometer() override;
    SdlAccelerometer(const SdlAccelerometer&) = delete;
    SdlAccelerometer& operator=(const SdlAccelerometer&) = delete;

    std::optional<Vec3> read() override;

private:
    bool open();
    void* sensor_ = nullptr;  // the SDL_Sensor
    bool tried_ = false;
    bool subsystem_ = false;
};

}  // namespace engine::device
