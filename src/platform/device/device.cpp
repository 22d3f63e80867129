/*
 * Holds the one installed set of device services and implements the headless and app-level ones.
 * The accessors hand out references into a shared static set, and the setters replace its members,
 * with null meaning the headless default, so no member is ever empty. Headless readings come from
 * the engine's input, while the recording fakes remember what they were asked. On Linux the system
 * volume is tried first and the app's mixer gain takes over when that cannot be steered.
 */
#include "platform/device/device.h"

#include "platform/audio/audio.h"
#include "platform/device/alsa_volume.h"
#include "platform/device/iio_accelerometer.h"
#include "platform/device/sdl_accelerometer.h"
#include "platform/device/sysfs_backlight.h"
#include "platform/device/sysfs_battery.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/window_brightness.h"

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

// Built on first use, so it does not depend on the order in which static objects are initialised.
Installed& installed() {
    static Installed s;
    return s;
}
}  // namespace

// These references last only until the matching setter runs, which destroys the old object; fetch
// them anew rather than keep them.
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
    window::setBrightness(1);  // a new screen starts undimmed
}

// Installs fresh fakes, so calls recorded earlier are lost, and the window goes back to undimmed
// through setBrightness.
void Device::useHeadless() {
    setBattery(nullptr);
    setAccelerometer(nullptr);
    setVolume(nullptr);
    setBrightness(nullptr);
}

void Device::useLinux() {
    setBattery(std::make_unique<SysfsBattery>());
    // Probed before it is installed, so that the SDL sensor can take its place when no folder
    // fits.
    auto iio = std::make_unique<IioAccelerometer>();
    if (iio->found())
        setAccelerometer(std::move(iio));
    else
        setAccelerometer(std::make_unique<SdlAccelerometer>());
    setVolume(std::make_unique<SystemVolume>(std::make_unique<AlsaVolume>(), std::make_unique<AppVolume>()));
    setBrightness(std::make_unique<SysfsBacklight>());
}

// Without an engine this gives the default reading: level -1 and status Unknown.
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
    // With a maximum of 15, setIndex(20) records 20 and keeps 15. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    index_ = std::clamp(index, 0, std::max(0, max_));
    return true;
}

void Brightness::setWindowLevel(float level) { window::setBrightness(level); }

float Brightness::windowLevel() const { return window::brightness(); }

bool RecordingBrightness::setSystemLevel(int value) {
    systemCalls_.push_back(value);
    // 51 becomes 0.2, and 300 is clamped to 255 and becomes 1. The window is not dimmed by this.
    level_ = static_cast<float>(std::clamp(value, 0, kSystemMax)) / static_cast<float>(kSystemMax);
    return true;
}

void RecordingBrightness::setWindowLevel(float level) {
    windowCalls_.push_back(level);
    // The qualified call reaches the base version, which does the dimming; unqualified it would
    // call itself forever.
    Brightness::setWindowLevel(level);
}

int AppVolume::index() {
    // Rounding recovers the step that was set: 7 is stored as about 0.467 and reads back as 7. A
    // gain of 0.5 set elsewhere gives 7.5 and reads as 8.
    return static_cast<int>(std::lround(audio::Audio::mixer().masterVolume() * static_cast<float>(kSteps)));
}

bool AppVolume::setIndex(int index) {
    const int i = std::clamp(index, 0, kSteps);
    audio::Audio::mixer().setMasterVolume(static_cast<float>(i) / static_cast<float>(kSteps));
    return true;
}

SystemVolume::SystemVolume(std::unique_ptr<MediaVolume> system, std::unique_ptr<MediaVolume> app)
    : system_(std::move(system)), app_(std::move(app)) {}

int SystemVolume::index() {
    const int max = system_ ? system_->maxIndex() : 0;
    if (max <= 0) return app_->index();
    const int i = system_->index();
    // Unknown must stay -1: scaled from a range of 87 it would round to 0 and pass for silence.
    if (i < 0) return -1;
    // On a range of 87, index 40 gives 6.9 and reads as step 7. The cast comes first so that a
    // large index cannot overflow the multiplication.
    return static_cast<int>(std::lround(static_cast<double>(i) * AppVolume::kSteps / max));
}

// Step 7 on a range of 87 sets 41, which index() reads back as 7. A range with fewer than 15 steps
// cannot hold every step, so there the value read may differ. The app's gain goes to full on
// success, otherwise the sound would be turned down twice.
bool SystemVolume::setIndex(int index) {
    const int i = std::clamp(index, 0, AppVolume::kSteps);
    const int max = system_ ? system_->maxIndex() : 0;
    if (max > 0 &&
        system_->setIndex(static_cast<int>(std::lround(static_cast<double>(i) * max / AppVolume::kSteps))))
        return app_->setIndex(AppVolume::kSteps);
    if (max > 0 && !loggedFallback_) {
        loggedFallback_ = true;
        log::warning("device: the system refused the media volume; the guide's own output carries it");
    }
    // Reached both when there is no system volume to steer and when it refused the change.
    return app_->setIndex(i);
}

}  // namespace engine::device
