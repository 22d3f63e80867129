#include "platform/device/device.h"

#include "platform/device/alsa_volume.h"
#include "platform/device/sdl_accelerometer.h"
#include "platform/device/sysfs_backlight.h"
#include "platform/device/sysfs_battery.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

namespace engine::device {

namespace {
struct Installed {
    std::unique_ptr<Battery> battery = std::make_unique<InputBattery>();
    std::unique_ptr<Accelerometer> accelerometer = std::make_unique<InputAccelerometer>();
    std::unique_ptr<MediaVolume> volume = std::make_unique<RecordingVolume>();
    std::unique_ptr<Brightness> brightness = std::make_unique<RecordingBrightness>();
};

Installed& installed() {
    static Installed s;
    return s;
}
}  // namespace

Battery& Device::battery() { return *installed().battery; }
Accelerometer& Device::accelerometer() { return *installed().accelerometer; }
MediaVolume& Device::volume() { return *installed().volume; }
Brightness& Device::brightness() { return *installed().brightness; }

void Device::setBattery(std::unique_ptr<Battery> battery) {
    installed().battery = battery ? std::move(battery) : std::make_unique<InputBattery>();
}

void Device::setAccelerometer(std::unique_ptr<Accelerometer> accelerometer) {
    installed().accelerometer =
        accelerometer ? std::move(accelerometer) : std::make_unique<InputAccelerometer>();
}

void Device::setVolume(std::unique_ptr<MediaVolume> volume) {
    installed().volume = volume ? std::move(volume) : std::make_unique<RecordingVolume>();
}

void Device::setBrightness(std::unique_ptr<Brightness> brightness) {
    installed().brightness = brightness ? std::move(brightness) : std::make_unique<RecordingBrightness>();
}

void Device::useHeadless() {
    setBattery(nullptr);
    setAccelerometer(nullptr);
    setVolume(nullptr);
    setBrightness(nullptr);
}

void Device::useLinux() {
    setBattery(std::make_unique<SysfsBattery>());
    setAccelerometer(std::make_unique<SdlAccelerometer>());
    setVolume(std::make_unique<AlsaVolume>());
    setBrightness(std::make_unique<SysfsBacklight>());
}

BatteryReading InputBattery::read() {
    if (!Engine::exists()) return {};
    return {Input::batteryLevel(), Input::batteryStatus()};
}

std::optional<Vec3> InputAccelerometer::read() {
    if (!Engine::exists()) return std::nullopt;
    return Input::acceleration();
}

bool RecordingVolume::setIndex(int index) {
    calls_.push_back(index);
    index_ = std::clamp(index, 0, std::max(0, max_));
    return true;
}

bool RecordingBrightness::setLevel(float level) {
    calls_.push_back(level);
    level_ = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    return true;
}

}  // namespace engine::device
