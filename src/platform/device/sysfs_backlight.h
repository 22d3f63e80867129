#pragma once
// The screen brightness through Linux's backlight class: a folder per
// backlight under /sys/class/backlight with `max_brightness`,
// `actual_brightness` (what the panel shows) and `brightness` (what we ask).
// With several, the firmware one is taken before the platform one before a raw
// driver (the order desktops use), then by name. Reading works for everyone
// (at most once a second; between reads the last reading stands); writing
// `brightness` needs the system's permission (root, or a udev rule granting
// the group).
//
// The window's level and the system's come together, as on a tablet: when the
// backlight takes the system level the panel itself shows the brightness and
// the window is not dimmed on top of it; where the system refuses (or there is
// no backlight) the window is dimmed to its level instead, and one
// "device: ..." line says so.

#include "platform/device/device.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace engine::device {

class SysfsBacklight : public Brightness {
public:
    explicit SysfsBacklight(std::string root = "/sys/class/backlight", double minInterval = 1.0);
    std::optional<float> level() override;
    bool setSystemLevel(int value) override;
    void setWindowLevel(float level) override;

    // The folder of the backlight in use; "" when there is none.
    const std::string& folder();
    // Whether the panel shows the last system level asked (it was written).
    bool systemShows() const { return systemShows_; }

private:
    void applyWindow();
    std::string root_;
    std::string folder_;
    std::int64_t max_ = 0;
    bool chosen_ = false;
    bool loggedNone_ = false;
    bool loggedRefused_ = false;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point next_{};
    std::optional<float> level_;
    std::optional<std::int64_t> written_;  // the last value written
    bool systemShows_ = false;
    float window_ = 1;
};

}  // namespace engine::device
