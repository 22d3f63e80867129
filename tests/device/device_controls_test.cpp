// The device controls as scenes use them: read from scene text, fed by the
// headless device layer's recording fakes and scripted sensors, driven frame by
// frame.

#include "core/data360_manager.h"
#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "device/audio_volume_manager.h"
#include "device/battery_manager.h"
#include "device/contrast_manager.h"
#include "device/register_device_types.h"
#include "device/show_or_hide_slider.h"
#include "device/sleep_manager.h"
#include "platform/device/device.h"
#include "platform/device/sysfs_backlight.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/value.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/engine/window_brightness.h"
#include "platform/headless/harness.h"
#include "platform/ui/slider.h"
#include "stats/stats_clock.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"
#include "ftp_test_server.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using engine::BatteryStatus;
using engine::device::Device;
using engine::device::RecordingBrightness;
using engine::device::RecordingVolume;
using engine::testing::Harness;

namespace {

// The managers of a run: the tag store, the statistics recorder and an
// uploader that never reaches a network (it still says "try to connect").
constexpr const char* kManagers = R"(
  <object name="Managers">
    <TagManager/>
    <StatsManager/>
    <upload_to_ftp FTPServer="stats.invalid" checkNetwork="false" autoRepeat="false"/>
  </object>)";

// The managers stand before the body, so every scene built here brings its own set. The name and
// body go in unescaped and must already be valid scene text.
std::string scene(const std::string& name, const std::string& body) {
    return "<scene name=\"" + name + "\">" + kManagers + body + "</scene>";
}

// Runs scenes on engine time instead of real time: h.seconds moves both the controls and the clock
// that stamps the records. Device fakes are put back before and after each test, so a test may
// install its own without affecting the next.
class DeviceControls : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        registerDeviceTypes();
        Device::useHeadless();
        // Record times are the start time plus the engine's time cut to whole seconds. After 16
        // engine seconds a record is stamped 14:05:49, however quickly the test ran.
        stats::setClock(
            [this] { return stats::addSeconds(start, static_cast<long long>(h.engine().time().time)); });
        engine::Input::setDeviceIdSource("device-test-tablet");
    }
    void TearDown() override {
        // The clock function refers to this fixture, so it has to be cleared before the fixture is
        // destroyed.
        stats::setClock({});
        Device::useHeadless();
    }

    // Records of the current statistics file without their time stamps.
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        if (!StatsManager::instance) return out;
        const auto& lines = StatsManager::instance->stats();
        // Counting starts at 1 because the first line is the file's header. The 20 characters cut
        // off are a space and a 19-character time such as "03/09/2024 14:05:33", so "tablette"
        // remains of a 28-character line.
        for (std::size_t i = 1; i < lines.size(); ++i)
            out.push_back(lines[i].substr(0, lines[i].size() - 20));
        return out;
    }
    int countLogged(const std::string& text) const { return vestige::testing::countLogged(text); }
    engine::InputState& in() { return h.engine().input(); }

    Harness h;
    // 9 March 2024; the records write the month first, as 03/09/2024.
    stats::LocalDateTime start{2024, 3, 9, 14, 5, 33};
};

// ---------------------------------------------------------------- battery

TEST(BatteryTag, LevelIsWrittenAsTheShortestDecimal) {
    struct Case {
        bool plugged;
        float level;
        const char* tag;
    };
    // The level is a fraction shown as a percentage without trailing zeros: 0.6 gives 60 and 0.333
    // gives 33.3. It is not clamped, so a level of -1 is written as -100%.
    for (const Case& c : std::vector<Case>{{true, 0.57f, "Device_plugged_with:57%"},
                                           {false, 0.31f, "Device_unplugged_with:31%"},
                                           {false, 0.6f, "Device_unplugged_with:60%"},
                                           {true, 1.0f, "Device_plugged_with:100%"},
                                           {true, 0.333f, "Device_plugged_with:33.3%"},
                                           {false, -1.0f, "Device_unplugged_with:-100%"}})
        EXPECT_EQ(BatteryManager::batteryTag(c.plugged, c.level), c.tag) << c.level;
}

// Two battery managers are placed in the scene to show that one removes itself. With both at work,
// a single plugging in could be tagged twice.
TEST_F(DeviceControls, PluggingInIsTaggedOnceAndOneWatcherServesTheRun) {
    in().batteryLevel = 0.8f;
    in().batteryStatus = BatteryStatus::Discharging;
    ASSERT_TRUE(h.loadSceneText(scene("A", R"(<object name="Battery"><BatteryManager/></object>
                                              <object name="Battery2"><BatteryManager/></object>)")));
    h.frames(3);
    ASSERT_TRUE(BatteryManager::instance);
    EXPECT_EQ(engine::SceneObject::findObjectsOfType<BatteryManager>(false).size(), 1u);
    // Starting out unplugged is not a change and gets no battery record. At most the device tag
    // has been written by now.
    EXPECT_TRUE(records().empty() || records().back() == "tablette");

    // The level is set before the status so that the tag made on plugging in carries 57%. The
    // later rise to 60% must not rewrite it, because Full still counts as plugged in.
    in().batteryLevel = 0.57f;
    in().batteryStatus = BatteryStatus::Charging;
    h.seconds(2);
    in().batteryStatus = BatteryStatus::Full;  // still plugged in: no new tag
    in().batteryLevel = 0.6f;
    h.seconds(2);
    const auto r = records();
    EXPECT_EQ(std::count(r.begin(), r.end(), "battery_Device_plugged_with:57%"), 1);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("battery"), "Device_plugged_with:57%");

    // Unplugging is a change again, and its tag takes the level of this moment, 60%, not the one
    // from plugging in.
    in().batteryStatus = BatteryStatus::Discharging;
    h.frames(2);
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("battery"), "Device_unplugged_with:60%");
}

// ---------------------------------------------------------------- stillness

TEST_F(DeviceControls, AMinuteStillClosesTheRecordOnceAndPickingUpSaysSo) {
    // The connection attempts are counted over the whole captured log, so lines from before this
    // test have to go first.
    engine::log::clearCapture();
    in().acceleration = {0, 0, -1};
    ASSERT_TRUE(h.loadSceneText(scene("A", R"(<object name="Sleep"><SleepManager/></object>
                                              <object name="Sleep2"><SleepManager/></object>)")));
    h.frames(2);
    ASSERT_TRUE(SleepManager::instance);
    EXPECT_EQ(engine::SceneObject::findObjectsOfType<SleepManager>(false).size(), 1u);
    // The threshold is held squared, 0.0036, and the value in the isMoving tag is measured against
    // that same squared figure further down.
    EXPECT_FLOAT_EQ(SleepManager::instance->shakeDetectionThreshold, 0.06f * 0.06f);
    Kovra::TagManager::instance->AddTag("langue", "EN");
    // The path is kept now because closing the record moves the manager on to a new file.
    const std::string first = StatsManager::instance->path();

    h.seconds(14);  // two still windows: nothing yet
    EXPECT_EQ(countLogged("try to connect"), 0);
    h.seconds(2);  // the third
    EXPECT_EQ(countLogged("try to connect"), 1);
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_NE(StatsManager::instance->path(), first);
    EXPECT_TRUE(records().empty());  // a new record, header only
    h.seconds(45);                   // still on: counted, not closed again
    EXPECT_EQ(countLogged("try to connect"), 1);
    // Lying still is not movement: no isMoving tag may appear until the tablet is picked up.
    EXPECT_FALSE(Kovra::TagManager::instance->tagDictionary().ContainsKey("isMoving"));

    // Picked up: the acceleration swings from sample to sample.
    for (int s = 0; s < 10; ++s) {
        // Consecutive samples differ by 0.7, 0.4 and 0.2. The squared length of that step is 0.69,
        // far above 0.0036, so the swing cannot be taken for noise.
        in().acceleration = s % 2 ? engine::Vec3{0.4f, 0.2f, -0.9f} : engine::Vec3{-0.3f, -0.2f, -1.1f};
        h.seconds(1);
    }
    auto r = records();
    // The measured value after the prefix is not known in advance, so records are counted by how
    // they begin. Ten seconds of movement must give one record, not one for each sample.
    const auto moving =
        std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.rfind("isMoving_", 0) == 0; });
    EXPECT_EQ(moving, 1);
    EXPECT_TRUE(SleepManager::instance->isMoving);
    const auto m = engine::parseFloat(Kovra::TagManager::instance->GetTag("isMoving"));
    ASSERT_TRUE(m);
    EXPECT_GT(*m, 0.06f * 0.06f);

    // Put down again: a second still period closes the record once more.
    in().acceleration = {0, 0, -1};
    // Movement has ended the first still period, so closing is possible again. The total goes from
    // 1 to 2, which shows that the second period also closes its record only once.
    h.seconds(40);
    EXPECT_EQ(countLogged("try to connect"), 2);
}

// Put down, the tablet sends the record it has just finished (and not the one
// it begins): the server holds the visit's records once, and the new record
// stays on the device until it is finished in turn.
TEST_F(DeviceControls, PutDownSendsTheFinishedRecordToTheServer) {
    vestige::testing::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // The uploader in this scene names no server, so the address and login come from these
    // settings, which must be in place before the scene loads.
    engine::Settings::set("ftp_server", server.server());
    engine::Settings::set("ftp_user", server.options().user);
    engine::Settings::set("ftp_password", server.options().password);
    // Unlike the shared managers, this uploader keeps its network check, so the fake input has to
    // report a connection.
    in().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
    in().acceleration = {0, 0, -1};
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="A">
      <object name="Managers"><TagManager/><StatsManager/><upload_to_ftp autoRepeat="false"/></object>
      <object name="Sleep"><SleepManager/></object></scene>)"));
    h.frames(2);
    Kovra::TagManager::instance->AddTag("langue", "EN");
    const std::string finished = StatsManager::instance->path();

    // Sixteen seconds take the tablet past its third still window, where the record is closed and
    // the upload begins.
    h.seconds(16);
    // The transfer takes real time, which engine seconds do not pass. The loop waits up to 3000
    // times 10 ms, about 30 seconds, and runs a frame each round; the assertion after it tells a
    // timeout from a finished upload.
    for (int i = 0; i < 3000 && upload_to_ftp::instance->uploading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        h.frames(1);
    }
    ASSERT_FALSE(upload_to_ftp::instance->uploading());
    const std::string name = std::filesystem::path(finished).filename().string();
    // The whole map is compared, so the test also fails if the newly begun record was sent along.
    // The three lines share one time because they were all written within the first engine second.
    EXPECT_EQ(server.files(),
              (std::map<std::string, std::string>{{name,
                                                   "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\n"
                                                   "tablette 03/09/2024 14:05:33\n"
                                                   "langue_EN 03/09/2024 14:05:33\n"}}));
    // A record that has been delivered is removed from the device, so a later upload cannot send
    // it twice.
    EXPECT_FALSE(std::filesystem::exists(finished));
    EXPECT_NE(StatsManager::instance->path(), finished);

    // Picked up and used again, then put down again: the second record goes too.
    for (int s = 0; s < 10; ++s) {
        in().acceleration = s % 2 ? engine::Vec3{0.4f, 0.2f, -0.9f} : engine::Vec3{-0.3f, -0.2f, -1.1f};
        h.seconds(1);
    }
    const std::string second = StatsManager::instance->path();
    // Saving puts the open record on disk. Only then does the next upload attempt have a file it
    // could wrongly take, which is what the checks after it rule out.
    ASSERT_TRUE(StatsManager::instance->Save());
    upload_to_ftp::instance->UploadStatFiles();  // a periodic attempt: the open record stays
    for (int i = 0; i < 3000 && upload_to_ftp::instance->uploading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        h.frames(1);
    }
    EXPECT_EQ(server.files().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(second));
    in().acceleration = {0, 0, -1};
    // The second still period finishes the record that was just held back, and now it is sent in
    // turn.
    h.seconds(40);
    for (int i = 0; i < 3000 && upload_to_ftp::instance->uploading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        h.frames(1);
    }
    const auto files = server.files();
    ASSERT_EQ(files.size(), 2u);
    const std::string secondName = std::filesystem::path(second).filename().string();
    ASSERT_EQ(files.count(secondName), 1u);
    // The movement was recorded after the first file was closed, so finding it here shows that the
    // second file holds the second record.
    EXPECT_NE(files.at(secondName).find("isMoving_"), std::string::npos);
}

// A missing reading must not be mistaken for stillness. Forty seconds are well over the sixteen
// after which a motionless tablet closes its record, yet nothing is sent and no sample is stored.
TEST_F(DeviceControls, WithoutAnAccelerometerTheRecordStaysOpen) {
    class None : public engine::device::Accelerometer {
    public:
        std::optional<engine::Vec3> read() override { return std::nullopt; }
    };
    // Installed before the scene loads, so the sleep manager does not see the default sensor
    // first. TearDown puts the headless devices back.
    Device::setAccelerometer(std::make_unique<None>());
    engine::log::clearCapture();
    ASSERT_TRUE(h.loadSceneText(scene("A", R"(<object name="Sleep"><SleepManager/></object>)")));
    h.seconds(40);
    EXPECT_EQ(countLogged("try to connect"), 0);
    EXPECT_TRUE(SleepManager::instance->accelero.empty());
}

// ---------------------------------------------------------------- sliders

constexpr const char* kSliders = R"(
  <object name="Volume"><RectTransform/><Slider minValue="0"/><AudioVolumeManager/></object>
  <object name="Brightness"><RectTransform/><Slider minValue="0" maxValue="1"/><ContrastManager/></object>)";

TEST_F(DeviceControls, FirstSliderShownSetsHalfVolumeAndBrightnessPointEight) {
    auto volume = std::make_unique<RecordingVolume>(15);
    // Ownership passes to the device layer in the next step, so a plain pointer is kept to read
    // the calls. It is valid only while this fake stays installed.
    auto* v = volume.get();
    Device::setVolume(std::move(volume));
    auto brightness = std::make_unique<RecordingBrightness>();
    auto* b = brightness.get();
    Device::setBrightness(std::move(brightness));

    ASSERT_TRUE(h.loadSceneText(scene("A", kSliders)));
    h.frames(2);
    auto* volSlider = engine::testing::findPath("Volume")->getComponent<engine::Slider>();
    auto* briSlider = engine::testing::findPath("Brightness")->getComponent<engine::Slider>();
    // Half of the 15 steps is 7.5, which is cut to 7. The single entry also shows that later
    // frames do not set the volume again.
    EXPECT_EQ(v->calls(), std::vector<int>{7});
    // The scene gives the volume slider no maximum; it takes the device's number of steps.
    EXPECT_FLOAT_EQ(volSlider->maxValue, 15);
    EXPECT_FLOAT_EQ(volSlider->value(), 7);
    EXPECT_FLOAT_EQ(Data360Manager::audioVolume, 7);
    EXPECT_EQ(b->windowCalls(), std::vector<float>{0.8f});
    // The system scale runs to 255, and 0.8 of that is 204, while the window takes the fraction
    // itself.
    EXPECT_EQ(b->systemCalls(), std::vector<int>{204});
    EXPECT_FLOAT_EQ(Data360Manager::contraste, 0.8f);
    EXPECT_FLOAT_EQ(briSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.8f);

    // A later scene's sliders show what was chosen and set nothing.
    Data360Manager::audioVolume = 11;
    Data360Manager::contraste = 0.3f;
    ASSERT_TRUE(h.loadSceneText(scene("B", kSliders)));
    h.frames(2);
    EXPECT_EQ(v->calls(), std::vector<int>{7});
    EXPECT_EQ(b->systemCalls(), std::vector<int>{204});
    EXPECT_FLOAT_EQ(engine::testing::findPath("Volume")->getComponent<engine::Slider>()->value(), 11);
    EXPECT_FLOAT_EQ(engine::testing::findPath("Brightness")->getComponent<engine::Slider>()->value(), 0.3f);
}

// A drag decides which way values flow. Between BeginDrag and EndDrag the slider drives the device
// each frame; outside a drag the slider follows the stored value.
TEST_F(DeviceControls, DraggingSetsTheRoundedVolumeAndTheBrightnessEveryFrame) {
    auto volume = std::make_unique<RecordingVolume>(15);
    auto* v = volume.get();
    Device::setVolume(std::move(volume));
    auto brightness = std::make_unique<RecordingBrightness>();
    auto* b = brightness.get();
    Device::setBrightness(std::move(brightness));
    ASSERT_TRUE(h.loadSceneText(scene("A", kSliders)));
    h.frames(2);
    auto* volObj = engine::testing::findPath("Volume");
    auto* volSlider = volObj->getComponent<engine::Slider>();
    auto* volManager = volObj->getComponent<AudioVolumeManager>();

    struct Case {
        float slider;
        int index;
    };
    // The position is rounded to the nearest step: 10.6 gives 11, 10.4 gives 10 and 0.2 gives
    // silence. The stored volume is the rounded step, not the raw position.
    for (const Case& c : std::vector<Case>{{10.6f, 11}, {10.4f, 10}, {0.2f, 0}, {15, 15}}) {
        volManager->BeginDrag();
        volSlider->setValue(c.slider);
        h.frames(1);
        EXPECT_EQ(v->calls().back(), c.index) << c.slider;
        EXPECT_FLOAT_EQ(Data360Manager::audioVolume, static_cast<float>(c.index)) << c.slider;
    }
    volManager->EndDrag();
    // The count is taken after the drag ends, so any further call would come from the slider being
    // moved to 3 without one. The 15 it returns to is the last volume of the table.
    const auto calls = v->calls().size();
    volSlider->setValue(3);
    h.frames(2);
    EXPECT_EQ(v->calls().size(), calls);  // no drag: the slider goes back to the volume
    EXPECT_FLOAT_EQ(volSlider->value(), 15);

    auto* briObj = engine::testing::findPath("Brightness");
    briObj->getComponent<ContrastManager>()->BeginDrag();
    briObj->getComponent<engine::Slider>()->setValue(0.5f);
    h.frames(1);
    EXPECT_FLOAT_EQ(b->windowCalls().back(), 0.5f);
    // Half of 255 is 127.5 and is rounded up to 128, unlike the starting volume, where 7.5 became
    // 7.
    EXPECT_EQ(b->systemCalls().back(), 128);
    EXPECT_FLOAT_EQ(Data360Manager::contraste, 0.5f);
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.5f);
}

TEST_F(DeviceControls, BrightnessOnTheBacklightOrTheWindow) {
    struct Case {
        const char* name;
        bool writable;
        const char* written;  // the backlight file afterwards
        float window;         // the window's dimming
        int deviceLines;
    };
    // Only one of the two may darken the picture. If the panel takes the value, the window stays
    // at 1; if the panel refuses, the window takes over at 0.5. Doing both would dim it twice.
    for (const Case& c : std::vector<Case>{{"writable: the panel shows it", true, "128", 1.0f, 0},
                                           {"refused: the window is dimmed", false, nullptr, 0.5f, 1}}) {
        vestige::testing::TempDir root;
        const std::string bl = root.path() + "/bl";
        std::filesystem::create_directories(bl);
        // A maximum of 255 makes the 0.5 set below come out as 128 in the brightness file.
        vestige::testing::writeFile(bl + "/max_brightness", "255\n");
        vestige::testing::writeFile(bl + "/actual_brightness", "40\n");
        if (c.writable)
            vestige::testing::writeFile(bl + "/brightness", "40\n");
        else
            std::filesystem::create_directories(bl + "/brightness");  // cannot be written, even by root
        Device::setBrightness(std::make_unique<engine::device::SysfsBacklight>(root.path()));
        engine::log::clearCapture();
        ContrastManager manager;
        manager.SetAndroidBrightness(0.5f);
        // In the refused case brightness is a directory, so there is no file content to compare.
        if (c.written) {
            EXPECT_EQ(vestige::testing::readFile(bl + "/brightness"), c.written) << c.name;
        }
        EXPECT_FLOAT_EQ(engine::window::brightness(), c.window) << c.name;
        // The same call is repeated to show that a refusing panel is reported once, not at every
        // change.
        manager.SetAndroidBrightness(0.5f);
        EXPECT_EQ(countLogged("device: "), c.deviceLines) << c.name;
        // The backlight is taken out while its directory still exists, since root is removed at
        // the end of each round.
        Device::setBrightness(nullptr);
    }
}

// ---------------------------------------------------------------- sundial

TEST(Sundial, ShowsWithinFiveDegreesOfTheDialsEnd) {
    struct Case {
        float angle;
        bool shown;
    };
    // The limit itself is outside: 95 is exactly 5 away from 90 and stays hidden, while 94.9 is
    // shown.
    for (const Case& c : std::vector<Case>{{95, false}, {94.9f, true}, {90, true}, {150, false}})
        EXPECT_EQ(ShowOrHideSlider::shownAt(c.angle, 90), c.shown) << c.angle;
}

TEST_F(DeviceControls, SundialFollowsTheDialInPoiFourOnly) {
    constexpr const char* kSundial = R"(
      <object name="Cadran" id="cadran"/>
      <object name="Chant" id="chant"><AudioSource/></object>
      <object name="Sundial"><ShowOrHideSlider cadranSolaire="#cadran" chantmoine="#chant/AudioSource"/></object>)";
    // These values are static and outlive a scene, so they are set before each load. At any point
    // other than 4 the sundial switches its own object off.
    Data360Manager::POInum = 2;
    ASSERT_TRUE(h.loadSceneText(scene("A", kSundial)));
    h.frames(2);
    EXPECT_FALSE(engine::testing::findPath("Sundial")->activeSelf());

    Data360Manager::POInum = 4;
    Data360Manager::angleEnd = 90;
    Data360Manager::moletteAngle = 95;
    // Starts as false so that finding it true after the load proves that the scene armed it. It
    // stays armed while the dial is hidden and is used up when the dial appears.
    ShowOrHideSlider::playOnCadranAppear = false;
    ASSERT_TRUE(h.loadSceneText(scene("B", kSundial)));
    h.frames(2);
    EXPECT_TRUE(engine::testing::findPath("Sundial")->activeSelf());
    EXPECT_FALSE(engine::testing::findPath("Cadran")->activeSelf());
    EXPECT_TRUE(ShowOrHideSlider::playOnCadranAppear);
    // Moves the difference from exactly 5 to 4.9 degrees, just inside the limit, and one frame is
    // enough for the dial to appear.
    Data360Manager::moletteAngle = 94.9f;
    h.frames(1);
    EXPECT_TRUE(engine::testing::findPath("Cadran")->activeSelf());
    EXPECT_FALSE(ShowOrHideSlider::playOnCadranAppear);  // the chant was asked to play
}

}  // namespace
