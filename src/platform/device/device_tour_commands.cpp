// The tour lines that read the device's media volume and screen brightness.
#include "platform/device/device_tour_commands.h"

#include "platform/device/device.h"
#include "platform/engine/gcc_warnings.h"
#include "platform/engine/tour_commands.h"
#include "platform/engine/value.h"
#include "platform/engine/window_brightness.h"

#include <cmath>

namespace engine {
namespace {

// Passes on an exact match of the index; a missing, extra or unparsable argument fails with the
// usage text instead. An unknown volume reads as -1 and so fails any expectation from 0 up.
bool expectVolume(TourLine& line) {
    const auto& a = line.args;
    const std::optional<int> want = a.size() == 1 ? parseInt(a[0]) : std::nullopt;
    if (!want) return line.fail("expect-volume INDEX");
    const int is = device::Device::volume().index();
    if (is == *want) return true;
    return line.fail("the media volume is " + std::to_string(is) + ", expected " + a[0]);
}

// The window's brightness, and the system's in its 0..255 steps.
bool expectBrightness(TourLine& line) {
    const auto& a = line.args;
    const std::optional<float> window = !a.empty() ? parseFloat(a[0]) : std::nullopt;
    const std::optional<int> system = a.size() == 2 ? parseInt(a[1]) : std::nullopt;
    // The last test is needed because an absent second argument and an unparsable one both leave
    // `system` empty; without it a mistyped system level would pass on the window's level alone.
    if (!window || a.size() > 2 || (a.size() == 2 && !system))
        return line.fail("expect-brightness WINDOW [SYSTEM]");
    const float is = window::brightness();
    // The tolerance absorbs float rounding: with 0.5 wanted, 0.505 passes and 0.52 fails.
    if (std::fabs(is - *window) > 0.01f)
        return line.fail("the window's brightness is " + std::to_string(is) + ", expected " + a[0]);
    if (!system) return true;
    const std::optional<float> level = device::Device::brightness().level();
    // Rounds to the nearest step, so a level of 0.5 gives 127.5 and then 128. An unknown level
    // becomes -1, outside 0..255, so that it cannot pass for a dark screen at 0.
    const int steps = level ? static_cast<int>(std::lround(*level * device::Brightness::kSystemMax)) : -1;
    // GCC 12: system was checked above, yet inlining std::optional reports its
    // value as maybe unset (GCC bug 80635).
    VESTIGE_GCC_IGNORE("-Wmaybe-uninitialized");
    if (steps == *system) return true;
    VESTIGE_GCC_IGNORE_END;
    return line.fail("the system brightness is " + std::to_string(steps) + ", expected " + a[1]);
}

}  // namespace

void addDeviceTourCommands() {
    TourCommands::add("expect-volume", {"INDEX"}, "the device's media volume index (of 15 in tours)",
                      expectVolume);
    TourCommands::add("expect-brightness", {"WINDOW [SYSTEM]"},
                      "the window's brightness 0..1 (within 0.01) and the system's in its 0..255 steps",
                      expectBrightness);
}

}  // namespace engine
