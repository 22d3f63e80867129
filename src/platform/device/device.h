#pragma once
// The device the guide runs on: its battery (level and charging), its
// acceleration (for the stillness watcher), the media volume and the screen
// brightness, each behind a small interface that the app reads through
// engine::device::Device. Two sets stand behind them:
// - headless (tests, tours, and until a backend installs others): the battery
//   and the acceleration come from engine::Input, which tours script
//   (`battery 0.57 charging`) and tests set; volume and brightness are
//   recording fakes that keep what was set;
// - Linux (Device::useLinux): the battery from /sys/class/power_supply, the
//   acceleration from an SDL sensor when the machine has one (a desktop has
//   none), the media volume from ALSA's "Master" (or "PCM") mixer element, the
//   brightness from /sys/class/backlight (read always, written when the system
//   permits).
// Whatever cannot be read or steered says so once in a "device: ..." log line
// and reads as unknown; nothing stops the app.

#include "platform/engine/input.h"
#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine::device {

struct BatteryReading {
    float level = -1;  // 0..1, -1 when unknown
    BatteryStatus status = BatteryStatus::Unknown;

    // On external power: charging, full, or plugged in but not charging.
    bool plugged() const {
        return status == BatteryStatus::Charging || status == BatteryStatus::NotCharging ||
               status == BatteryStatus::Full;
    }
};

class Battery {
public:
    virtual ~Battery() = default;
    virtual BatteryReading read() = 0;
};

class Accelerometer {
public:
    virtual ~Accelerometer() = default;
    // In g along the device's axes (lying flat face up: about 0 0 -1); none when
    // the device has no accelerometer.
    virtual std::optional<Vec3> read() = 0;
};

// The media volume in whole steps, 0..maxIndex() (a tablet's media stream has
// 15; an ALSA element has its own range).
class MediaVolume {
public:
    virtual ~MediaVolume() = default;
    // 0 when the volume cannot be steered.
    virtual int maxIndex() = 0;
    // -1 when unknown.
    virtual int index() = 0;
    // Clamped to 0..maxIndex(); false when the volume cannot be steered.
    virtual bool setIndex(int index) = 0;
};

// The screen brightness, 0..1.
class Brightness {
public:
    virtual ~Brightness() = default;
    virtual std::optional<float> level() = 0;
    // Clamped to 0..1; false when the system does not let us.
    virtual bool setLevel(float level) = 0;
};

// The installed set, used by the app's device components.
class Device {
public:
    static Battery& battery();
    static Accelerometer& accelerometer();
    static MediaVolume& volume();
    static Brightness& brightness();

    // Null goes back to the headless one.
    static void setBattery(std::unique_ptr<Battery> battery);
    static void setAccelerometer(std::unique_ptr<Accelerometer> accelerometer);
    static void setVolume(std::unique_ptr<MediaVolume> volume);
    static void setBrightness(std::unique_ptr<Brightness> brightness);

    // All four headless.
    static void useHeadless();
    // All four from this Linux machine.
    static void useLinux();
};

// --- headless ---

// Reads engine::Input's battery state (unknown while no engine runs).
class InputBattery : public Battery {
public:
    BatteryReading read() override;
};

// Reads engine::Input's acceleration.
class InputAccelerometer : public Accelerometer {
public:
    std::optional<Vec3> read() override;
};

// Keeps the index it is given and every call to setIndex, in order.
class RecordingVolume : public MediaVolume {
public:
    explicit RecordingVolume(int maxIndex = 15, int index = -1) : max_(maxIndex), index_(index) {}
    int maxIndex() override { return max_; }
    int index() override { return index_; }
    bool setIndex(int index) override;
    const std::vector<int>& calls() const { return calls_; }  // as asked, before clamping

private:
    int max_;
    int index_;
    std::vector<int> calls_;
};

// Keeps the level it is given and every call to setLevel, in order.
class RecordingBrightness : public Brightness {
public:
    explicit RecordingBrightness(std::optional<float> level = std::nullopt) : level_(level) {}
    std::optional<float> level() override { return level_; }
    bool setLevel(float level) override;
    const std::vector<float>& calls() const { return calls_; }  // as asked, before clamping

private:
    std::optional<float> level_;
    std::vector<float> calls_;
};

}  // namespace engine::device
