/*
 * Reads a three-axis accelerometer from Linux's IIO files and turns it into g with the app's sign.
 * The sensor folder is searched for once and remembered. read() limits how often the files are
 * opened and repeats the last result in between, while readNow() does the conversion.
 */
#include "platform/device/iio_accelerometer.h"

#include "platform/device/sysfs_read.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace engine::device {

namespace {
// IIO's scaled acceleration is in m/s²; dividing by this gives g.
constexpr double kGravity = 9.80665;
constexpr const char* kAxes[3] = {"x", "y", "z"};
}  // namespace

// A negative interval counts as 0, which makes each read() go to the files.
IioAccelerometer::IioAccelerometer(std::string root, double minInterval)
    : root_(std::move(root)),
      interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::max(0.0, minInterval)))) {}

const std::string& IioAccelerometer::folder() {
    if (looked_) return folder_;
    // An empty result is remembered too, so a sensor that appears later is not noticed by this
    // object.
    looked_ = true;
    std::vector<std::string> dirs;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        dirs.push_back(it->path().string());
    // Directory order is unspecified; sorting makes the choice repeatable. It compares text, so
    // "iio:device10" comes before "iio:device2".
    std::sort(dirs.begin(), dirs.end());
    for (const auto& dir : dirs) {
        const bool all = std::all_of(std::begin(kAxes), std::end(kAxes), [&](const char* a) {
            return std::filesystem::exists(dir + "/in_accel_" + a + "_raw", ec);
        });
        if (all) {
            folder_ = dir;
            break;
        }
    }
    return folder_;
}

bool IioAccelerometer::found() { return !folder().empty(); }

std::optional<Vec3> IioAccelerometer::read() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return last_;
    // Set before reading, so a failed read also waits out the interval, and callers get none until
    // then.
    next_ = now + interval_;
    last_ = readNow();
    return last_;
}

std::optional<Vec3> IioAccelerometer::readNow() {
    const std::string& dir = folder();
    if (dir.empty()) return std::nullopt;
    const auto common = sysfs::readReal(dir + "/in_accel_scale");
    const auto commonOffset = sysfs::readReal(dir + "/in_accel_offset");
    double g[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::string axis = dir + "/in_accel_" + kAxes[i];
        const auto raw = sysfs::readNumber(axis + "_raw");
        auto scale = sysfs::readReal(axis + "_scale");
        // An axis's own scale wins over the shared one. One axis without a raw value or a scale
        // discards the whole reading.
        if (!scale) scale = common;
        if (!raw || !scale) {
            if (!loggedUnreadable_) {
                loggedUnreadable_ = true;
                log::info("device: cannot read the accelerometer in " + dir + " (" + kAxes[i] +
                          " axis); the device is never taken for lying still");
            }
            return std::nullopt;
        }
        // The offset is added to the raw value before scaling; the axis's own comes first, then
        // the shared one, then 0. With raw 1000, offset 0 and scale 0.00980665 the axis measures
        // 9.80665 m/s² and yields -1.
        const double offset = sysfs::readReal(axis + "_offset").value_or(commonOffset.value_or(0.0));
        // The sensor reports the push that holds it up (+1 g on z lying face
        // up); the app's convention is the pull of gravity.
        g[i] = -(static_cast<double>(*raw) + offset) * *scale / kGravity;
    }
    return Vec3{static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2])};
}

}  // namespace engine::device
