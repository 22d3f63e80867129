// What the device controls cost a frame, headless: a scene with the tag store
// only (the reference), then with the battery and stillness watchers, then
// with the settings' two sliders too. The watchers read the device every frame
// (the battery) or once a second (the acceleration); the difference to the
// reference, per frame, is their cost. Beside them, a Linux battery and an IIO
// accelerometer on fixture trees asked every frame (read from sysfs at most
// once a second) and, for scale, one real read of each.

#include "core/register_core_types.h"
#include "device/register_device_types.h"
#include "platform/device/device.h"
#include "platform/device/iio_accelerometer.h"
#include "platform/device/sysfs_battery.h"
#include "platform/headless/harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kStore = R"(<object name="Managers"><TagManager/></object>)";
constexpr const char* kWatchers = R"(
  <object name="Battery"><BatteryManager/></object>
  <object name="Sleep"><SleepManager/></object>)";
constexpr const char* kSliders = R"(
  <object name="Volume"><RectTransform/><Slider minValue="0" wholeNumbers="true"/><AudioVolumeManager/></object>
  <object name="Brightness"><RectTransform/><Slider minValue="0" maxValue="1"/><ContrastManager/></object>)";

void runScene(benchmark::State& state, const std::string& body) {
    registerCoreTypes();
    registerDeviceTypes();
    engine::device::Device::useHeadless();
    engine::testing::Harness h;
    h.loadSceneText("<scene name=\"S\">" + std::string(kStore) + body + "</scene>");
    h.frames(3);
    for (auto _ : state) h.engine().frame(1.0f / 60);
}

void BM_FrameReference(benchmark::State& state) { runScene(state, ""); }
BENCHMARK(BM_FrameReference)->Unit(benchmark::kNanosecond);

void BM_FrameWithWatchers(benchmark::State& state) { runScene(state, kWatchers); }
BENCHMARK(BM_FrameWithWatchers)->Unit(benchmark::kNanosecond);

void BM_FrameWithWatchersAndSliders(benchmark::State& state) {
    runScene(state, std::string(kWatchers) + kSliders);
}
BENCHMARK(BM_FrameWithWatchersAndSliders)->Unit(benchmark::kNanosecond);

struct Tree {
    Tree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        write("ps/BAT0/type", "Battery\n");
        write("ps/BAT0/status", "Charging\n");
        write("ps/BAT0/capacity", "57\n");
        write("ps/AC/type", "Mains\n");
        write("ps/AC/online", "1\n");
        write("iio/iio:device0/in_accel_x_raw", "3\n");
        write("iio/iio:device0/in_accel_y_raw", "-7\n");
        write("iio/iio:device0/in_accel_z_raw", "1024\n");
        write("iio/iio:device0/in_accel_scale", "0.009576\n");
    }
    ~Tree() { std::filesystem::remove_all(path); }
    void write(const std::string& file, const std::string& text) const {
        const auto p = std::filesystem::path(path) / file;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string path;
};

void BM_SysfsBatteryEveryFrame(benchmark::State& state) {
    Tree t;
    engine::device::SysfsBattery battery(t.path + "/ps", state.range(0) ? 1.0 : 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(battery.read());
    state.SetLabel(state.range(0) ? "read at most once a second" : "read every call");
}
BENCHMARK(BM_SysfsBatteryEveryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

void BM_IioAccelerometerEveryFrame(benchmark::State& state) {
    Tree t;
    engine::device::IioAccelerometer acc(t.path + "/iio", state.range(0) ? 1.0 : 0.0);
    for (auto _ : state) benchmark::DoNotOptimize(acc.read());
    state.SetLabel(state.range(0) ? "read at most once a second" : "read every call");
}
BENCHMARK(BM_IioAccelerometerEveryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
