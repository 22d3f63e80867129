/*
 * Checks the device services without real hardware: headless readings that come from the engine's
 * input, recording fakes for volume and brightness, the system volume with the app's own gain
 * behind it, and the ALSA and SDL classes where no device answers. Device keeps its current
 * services in static state, so the fixture puts headless ones back before and after each test.
 * Window brightness and the mixer's master volume are global too, and the tests that change them
 * end with both at 1.
 */
#include "platform/device/alsa_volume.h"
#include "platform/device/device.h"
#include "platform/device/sdl_accelerometer.h"
#include "platform/engine/log.h"
#include "platform/engine/window_brightness.h"
#include "platform/audio/audio.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour.h"

#include "log_lines.h"

#include <gtest/gtest.h>

#include <memory>

using engine::BatteryStatus;
using engine::device::Device;
using engine::testing::Harness;

namespace {

// The tests that use this clear the captured log first, so only their own lines count.
int deviceLines() { return vestige::testing::countLoggedStartingWith("device: "); }

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::useHeadless(); }
    void TearDown() override { Device::useHeadless(); }
};

TEST_F(DeviceTest, HeadlessBatteryFollowsTheTourScript) {
    Harness h;
    // The script changes the harness's input, and the headless battery is never handed that
    // harness: it finds the values through the running engine.
    EXPECT_TRUE(engine::Tour::runText("battery 0.57 charging\n", "t.tour", h.input()));
    auto r = Device::battery().read();
    EXPECT_FLOAT_EQ(r.level, 0.57f);
    EXPECT_EQ(r.status, BatteryStatus::Charging);
    EXPECT_TRUE(r.plugged());
    EXPECT_TRUE(engine::Tour::runText("battery 0.31 discharging\n", "t.tour", h.input()));
    r = Device::battery().read();
    EXPECT_FLOAT_EQ(r.level, 0.31f);
    EXPECT_FALSE(r.plugged());
}

TEST_F(DeviceTest, HeadlessAccelerationIsTheInputsAndNothingWithoutAnEngine) {
    // These two reads must come before the harness is made, since they show what is given while no
    // engine exists: no acceleration, and an Unknown battery.
    EXPECT_FALSE(Device::accelerometer().read());
    EXPECT_EQ(Device::battery().read().status, BatteryStatus::Unknown);
    Harness h;
    h.engine().input().acceleration = {0.1f, -0.9f, 0.2f};
    const auto a = Device::accelerometer().read();
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->y, -0.9f);
}

TEST_F(DeviceTest, RecordingFakesKeepEveryCallAndTheClampedValue) {
    auto volume = std::make_unique<engine::device::RecordingVolume>(15);
    // Device takes ownership in the next line, so the test keeps a plain pointer to reach the
    // recorded calls. It is used only while this fake is still installed.
    auto* v = volume.get();
    Device::setVolume(std::move(volume));
    auto brightness = std::make_unique<engine::device::RecordingBrightness>();
    auto* b = brightness.get();
    Device::setBrightness(std::move(brightness));

    EXPECT_EQ(Device::volume().maxIndex(), 15);
    // -1 means that no step has been set yet.
    EXPECT_EQ(Device::volume().index(), -1);
    // The calls keep what was asked, but the index is held to 0..15: after -2 it reads 0, and
    // after 40 it reads 15.
    for (int i : {7, 11, 40, -2}) EXPECT_TRUE(Device::volume().setIndex(i));
    EXPECT_EQ(v->calls(), (std::vector<int>{7, 11, 40, -2}));
    EXPECT_EQ(Device::volume().index(), 0);
    Device::volume().setIndex(40);
    EXPECT_EQ(Device::volume().index(), 15);

    EXPECT_FALSE(Device::brightness().level());
    // There is no level before the first set. System levels run from 0 to 255, so 300 is recorded
    // as asked but reads back as 1.0.
    Device::brightness().setSystemLevel(204);
    Device::brightness().setSystemLevel(300);
    EXPECT_EQ(b->systemCalls(), (std::vector<int>{204, 300}));
    EXPECT_FLOAT_EQ(*Device::brightness().level(), 1.0f);
    Device::brightness().setWindowLevel(0.5f);
    EXPECT_EQ(b->windowCalls(), (std::vector<float>{0.5f}));
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.5f);  // the window is dimmed
    Device::setBrightness(nullptr);
    EXPECT_FLOAT_EQ(engine::window::brightness(), 1.0f);  // a new screen is not

    Device::setVolume(nullptr);  // back to a fresh headless one
    EXPECT_EQ(Device::volume().index(), -1);
}

TEST_F(DeviceTest, TheSystemVolumeCarriesTheStepsElseTheGuidesOwnOutput) {
    struct Case {
        const char* name;
        int systemMax;  // 0: the system's cannot be steered
        int asked;
        int systemSet;  // -1: none
        float gain;     // the guide's own output
    };
    // A step of 0..15 is scaled to the system's range: 7 * 65536 / 15 = 30583.47, written as
    // 30583. The app's gain then stays at 1, or the sound would be lowered twice. With a system
    // maximum of 0 the step becomes the gain instead, 7 / 15, and the system gets no call.
    const std::vector<Case> cases = {
        {"ALSA's range scaled to the steps", 65536, 7, 30583, 1.0f},
        {"full", 100, 15, 100, 1.0f},
        {"past the top is the top", 100, 40, 100, 1.0f},
        {"no mixer: the guide's own gain", 0, 7, -1, 7.0f / 15.0f},
        {"no mixer, silent", 0, 0, -1, 0.0f},
    };
    for (const auto& c : cases) {
        auto system = std::make_unique<engine::device::RecordingVolume>(c.systemMax);
        auto* s = system.get();
        engine::device::SystemVolume volume(std::move(system), std::make_unique<engine::device::AppVolume>());
        EXPECT_EQ(volume.maxIndex(), 15) << c.name;
        EXPECT_TRUE(volume.setIndex(c.asked)) << c.name;
        EXPECT_EQ(s->calls().empty() ? -1 : s->calls().back(), c.systemSet) << c.name;
        EXPECT_FLOAT_EQ(engine::audio::Audio::mixer().masterVolume(), c.gain) << c.name;
        // The index is given in steps, not in the system's units, so 40 reads back as 15 even
        // where the system was set to 100.
        EXPECT_EQ(volume.index(), std::min(c.asked, 15)) << c.name;
    }
    // The last case leaves the shared mixer silent.
    engine::audio::Audio::mixer().setMasterVolume(1);
}

TEST_F(DeviceTest, AMachineWithoutTheMixerCardSaysSoOnceAndCannotSteer) {
    engine::log::startCapture();
    engine::log::clearCapture();
    engine::device::AlsaVolume volume("hw:vestige-no-such-card");
    // A maximum of 0 is also how SystemVolume learns that it must use the app's gain.
    EXPECT_EQ(volume.maxIndex(), 0);
    EXPECT_EQ(volume.index(), -1);
    EXPECT_FALSE(volume.setIndex(7));
    EXPECT_EQ(volume.element(), "");
    // Four calls have needed the missing mixer by now, and they share one line.
    EXPECT_EQ(deviceLines(), 1);
    EXPECT_TRUE(engine::log::capturedContains(
        "device: no media volume control on ALSA card hw:vestige-no-such-card"));
    engine::log::stopCapture();
}

TEST_F(DeviceTest, WithoutAnAccelerometerReadingGivesNothingAfterOneLine) {
    engine::log::startCapture();
    engine::log::clearCapture();
    engine::device::SdlAccelerometer acc;
    // Two reads, because the single line expected below must also hold after a repeated failure.
    const auto first = acc.read();
    const auto second = acc.read();
    if (first) GTEST_SKIP() << "this machine has an accelerometer";
    EXPECT_FALSE(second);
    EXPECT_EQ(deviceLines(), 1);
    engine::log::stopCapture();
}

}  // namespace
