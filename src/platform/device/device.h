#pragma once
// The device the guide runs on: its battery (level and charging), its
// acceleration (for the stillness watcher), the media volume and the screen
// brightness, each behind a small interface that the app reads through
// engine::device::Device. Two sets stand behind them:
// - headless (tests, tours, and until a backend installs others): the battery
//   and the acceleration come from engine::Input, which tours script
//   (`battery 0.57 charging`, `accel 0 0 -1`) and tests set; volume and
//   brightness are recording fakes that keep every call (the brightness fake
//   also dims the window, so a tour in a window shows it);
// - Linux (Device::useLinux): the battery from /sys/class/power_supply, the
//   acceleration from an IIO accelerometer under /sys/bus/iio/devices when
//   there is one, else from an SDL sensor (a desktop has neither); the media
//   volume as ALSA's "Master" (or "PCM") when the mixer can be reached, else as
//   the app's own output gain; the brightness as the system backlight under
//   /sys/class/backlight when it may be written, else as the dimming of the
//   app's own window.
// sysfs is read at most once a second whoever asks every frame. Whatever cannot
// be read or steered says so once in a "device: ..." log line and reads as
// unknown; nothing stops the app.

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

// The screen brightness, as a tablet has two: the app's own window's, which
// the renderer shows by dimming the frame (engine::window), and the system's,
// in whole steps 0..kSystemMax as the system setting keeps it.
class Brightness {
public:
    static constexpr int kSystemMax = 255;
    virtual ~Brightness() = default;
    // The system's, 0..1; none when unknown.
    virtual std::optional<float> level() = 0;
    // Clamped to 0..kSystemMax; false when the system does not let us.
    virtual bool setSystemLevel(int value) = 0;
    // 0..1; by default the window is dimmed to it.
    virtual void setWindowLevel(float level);
    float windowLevel() const;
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

// Keeps every call, in order, and the clamped system level; the window level
// dims the window as everywhere.
class RecordingBrightness : public Brightness {
public:
    explicit RecordingBrightness(std::optional<float> level = std::nullopt) : level_(level) {}
    std::optional<float> level() override { return level_; }
    bool setSystemLevel(int value) override;
    void setWindowLevel(float level) override;
    const std::vector<int>& systemCalls() const { return systemCalls_; }    // as asked, before clamping
    const std::vector<float>& windowCalls() const { return windowCalls_; }  // as asked

private:
    std::optional<float> level_;
    std::vector<int> systemCalls_;
    std::vector<float> windowCalls_;
};

// The app's own output gain (the mixer's master volume) in the steps of a
// tablet's media stream: index i plays at i ÷ kSteps.
class AppVolume : public MediaVolume {
public:
    static constexpr int kSteps = 15;
    int maxIndex() override { return kSteps; }
    int index() override;
    bool setIndex(int index) override;
};

// The media volume on Linux, in the steps of a tablet's media stream: the
// system's (ALSA's master, its own range scaled to the steps) when it can be
// steered, else the app's own output gain. One volume, never both: with the
// system's in use the app's gain stays full.
class SystemVolume : public MediaVolume {
public:
    SystemVolume(std::unique_ptr<MediaVolume> system, std::unique_ptr<MediaVolume> app);
    int maxIndex() override { return AppVolume::kSteps; }
    int index() override;
    bool setIndex(int index) override;

private:
    std::unique_ptr<MediaVolume> system_;
    std::unique_ptr<MediaVolume> app_;
    bool loggedFallback_ = false;
};

}  // namespace engine::device
