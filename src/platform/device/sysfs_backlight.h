#pragma once
// The screen brightness through Linux's backlight class: a folder per
// backlight under /sys/class/backlight with `max_brightness`,
// `actual_brightness` (what the panel shows) and `brightness` (what we ask).
// With several, the firmware one is taken before the platform one before a raw
// driver (the order desktops use), then by name. Reading works for everyone;
// writing `brightness` needs the system's permission (root, or a udev rule
// granting the group), and without it the level stays as the system sets it:
// one "device: ..." line says so, and setLevel answers false.

#include "platform/device/device.h"

#include <string>

namespace engine::device {

class SysfsBacklight : public Brightness {
public:
    explicit SysfsBacklight(std::string root = "/sys/class/backlight");
    std::optional<float> level() override;
    bool setLevel(float level) override;

    // The folder of the backlight in use; "" when there is none.
    const std::string& folder();

private:
    std::string root_;
    std::string folder_;
    bool chosen_ = false;
    bool loggedNone_ = false;
    bool loggedRefused_ = false;
};

}  // namespace engine::device
