#pragma once
// The battery as Linux's power-supply class shows it: every supply is a folder
// under /sys/class/power_supply with a `type` file ("Battery", "Mains", "USB",
// ...). System batteries (not those of a mouse or a headset, whose `scope` is
// "Device") give the level from `capacity` or from energy/charge now ÷ full,
// and the state from `status`; several batteries count as one. A machine with
// no battery runs on mains: plugged in, level unknown. Read at most once per
// `minInterval` seconds: a frame-by-frame caller costs no file reads.

#include "platform/device/device.h"

#include <chrono>
#include <string>

namespace engine::device {

class SysfsBattery : public Battery {
public:
    explicit SysfsBattery(std::string root = "/sys/class/power_supply", double minInterval = 1.0);
    BatteryReading read() override;

    // One reading of the folder, now.
    static BatteryReading readFolder(const std::string& root);

private:
    std::string root_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point next_{};
    BatteryReading last_;
    bool loggedMissing_ = false;
};

}  // namespace engine::device
