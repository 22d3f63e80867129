#include "platform/device/alsa_volume.h"
#include "platform/device/device.h"
#include "platform/device/sdl_accelerometer.h"
#include "platform/engine/log.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour.h"

#include <gtest/gtest.h>

#include <memory>

using engine::BatteryStatus;
using engine::device::Device;
using engine::testing::Harness;

namespace {

int deviceLines() {
    int n = 0;
    for (const auto& l : engine::log::captured())
        if (l.text.rfind("device: ", 0) == 0) ++n;
    return n;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::useHeadless(); }
    void TearDown() override { Device::useHeadless(); }
};

TEST_F(DeviceTest, HeadlessBatteryFollowsTheTourScript) {
    Harness h;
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
    auto* v = volume.get();
    Device::setVolume(std::move(volume));
    auto brightness = std::make_unique<engine::device::RecordingBrightness>();
    auto* b = brightness.get();
    Device::setBrightness(std::move(brightness));

    EXPECT_EQ(Device::volume().maxIndex(), 15);
    EXPECT_EQ(Device::volume().index(), -1);
    for (int i : {7, 11, 40, -2}) EXPECT_TRUE(Device::volume().setIndex(i));
    EXPECT_EQ(v->calls(), (std::vector<int>{7, 11, 40, -2}));
    EXPECT_EQ(Device::volume().index(), 0);
    Device::volume().setIndex(40);
    EXPECT_EQ(Device::volume().index(), 15);

    EXPECT_FALSE(Device::brightness().level());
    Device::brightness().setLevel(0.8f);
    Device::brightness().setLevel(1.7f);
    EXPECT_EQ(b->calls(), (std::vector<float>{0.8f, 1.7f}));
    EXPECT_FLOAT_EQ(*Device::brightness().level(), 1.0f);

    Device::setVolume(nullptr);  // back to a fresh headless one
    EXPECT_EQ(Device::volume().index(), -1);
}

TEST_F(DeviceTest, AMachineWithoutTheMixerCardSaysSoOnceAndCannotSteer) {
    engine::log::startCapture();
    engine::log::clearCapture();
    engine::device::AlsaVolume volume("hw:vestige-no-such-card");
    EXPECT_EQ(volume.maxIndex(), 0);
    EXPECT_EQ(volume.index(), -1);
    EXPECT_FALSE(volume.setIndex(7));
    EXPECT_EQ(volume.element(), "");
    EXPECT_EQ(deviceLines(), 1);
    EXPECT_TRUE(engine::log::capturedContains(
        "device: no media volume control on ALSA card hw:vestige-no-such-card"));
    engine::log::stopCapture();
}

TEST_F(DeviceTest, WithoutAnAccelerometerReadingGivesNothingAfterOneLine) {
    engine::log::startCapture();
    engine::log::clearCapture();
    engine::device::SdlAccelerometer acc;
    const auto first = acc.read();
    const auto second = acc.read();
    if (first) GTEST_SKIP() << "this machine has an accelerometer";
    EXPECT_FALSE(second);
    EXPECT_EQ(deviceLines(), 1);
    engine::log::stopCapture();
}

}  // namespace
