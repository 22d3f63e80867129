#pragma once
// The acceleration from a Linux IIO accelerometer (tablets and convertibles
// have one): the first device under /sys/bus/iio/devices, by name, with
// `in_accel_x_raw`, `in_accel_y_raw` and `in_accel_z_raw`. A value is
// (raw + offset) × scale in m/s², with the scale and offset of the axis
// (`in_accel_x_scale`) or of all three (`in_accel_scale`; no offset is 0),
// given in g with the sign the app expects (lying flat face up: about 0 0 -1).
// The files are read at most once per `minInterval` seconds; between reads the
// last reading stands. A device whose files stop reading gives nothing, after
// one "device: ..." line.

#include "platform/device/device.h"

#include <chrono>
#include <string>

namespace engine::device {

class IioAccelerometer : public Accelerometer {
public:
    explicit IioAccelerometer(std::string root = "/sys/bus/iio/devices", double minInterval = 1.0);
    std::optional<Vec3> read() override;

    // Whether the folder has an accelerometer (looked for once).
    bool found();
    // Its folder; "" when none.
    const std::string& folder();

private:
    std::optional<Vec3> readNow();
    std::string root_;
    std::string folder_;
    bool looked_ = false;
    bool loggedUnreadable_ = false;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point next_{};
    std::optional<Vec3> last_;
};

}  // namespace engine::device
