// Fuzz entry for the device's sysfs readers. The input is a list of files, one
// per NUL-separated part: a slot letter naming the file ("a" the first), then its bytes. The
// slots are the attribute files of two power supplies, an IIO accelerometer and
// a backlight. Whatever the files hold, each reader must give some reading (or
// none), never crash, and never write outside the tree (the backlight's
// `brightness` is written, and read back).

#include "platform/device/iio_accelerometer.h"
#include "platform/device/sysfs_backlight.h"
#include "platform/device/sysfs_battery.h"
#include "platform/engine/log.h"

#include "fuzz_content_dir.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The tree lives in a folder of this run's own, removed at exit.
const std::string& root() {
    static const std::string r = fuzzing::contentDir("device-sysfs").string();
    return r;
}

constexpr std::array<const char*, 24> kSlots = {
    "ps/BAT0/type",
    "ps/BAT0/status",
    "ps/BAT0/capacity",
    "ps/BAT0/energy_now",
    "ps/BAT0/energy_full",
    "ps/BAT0/charge_now",
    "ps/BAT0/charge_full",
    "ps/BAT0/scope",
    "ps/BAT0/present",
    "ps/AC/type",
    "ps/AC/online",
    "ps/BAT1/type",
    "iio/d0/in_accel_x_raw",
    "iio/d0/in_accel_y_raw",
    "iio/d0/in_accel_z_raw",
    "iio/d0/in_accel_scale",
    "iio/d0/in_accel_x_scale",
    "iio/d0/in_accel_offset",
    "iio/d0/in_accel_z_offset",
    "bl/a/max_brightness",
    "bl/a/actual_brightness",
    "bl/a/brightness",
    "bl/a/type",
    "ps/BAT1/capacity",
};

void write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsole(false);
    root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(root(), ec);
    for (const char* slot : kSlots) write(fs::path(root()) / slot, "");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\0');
        const std::string_view part = input.substr(0, end);
        if (!part.empty())
            write(fs::path(root()) / kSlots[static_cast<unsigned char>(part[0] - 'a') % kSlots.size()],
                  part.substr(1));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    engine::device::SysfsBattery(root() + "/ps", 0).read();
    engine::device::IioAccelerometer acc(root() + "/iio", 0);
    acc.read();
    engine::device::SysfsBacklight bl(root() + "/bl", 0);
    bl.level();
    bl.setSystemLevel(128);
    bl.level();
    return 0;
}
