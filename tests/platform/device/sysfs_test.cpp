/*
 * Runs the battery, backlight and accelerometer readers on small folder trees laid out like Linux
 * sysfs. A case maps file paths to their text; writeTree puts it in a temporary directory, a
 * reader is built on that folder, and its result is compared with the expected one. The readers'
 * second argument is how long a reading is kept: 0 goes back to the files at each read, while 3600
 * outlasts the test. The log is captured for every test so that lines can be counted, and tests
 * that dim the global window brightness set it back to 1.
 */
#include "platform/device/iio_accelerometer.h"
#include "platform/device/sysfs_backlight.h"
#include "platform/device/sysfs_battery.h"
#include "platform/engine/log.h"
#include "platform/engine/window_brightness.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using engine::BatteryStatus;
using engine::device::BatteryReading;
using engine::device::SysfsBacklight;
using engine::device::SysfsBattery;
using vestige::testing::TempDir;

namespace {

using Tree = std::map<std::string, std::string>;  // path under the root → file text ("/" ends a folder)

// Writes the named files and leaves the others alone. The interval tests rely on this: they call
// it again with just the values that change, and files such as type and max_brightness stay from
// the first call.
void writeTree(const std::string& root, const Tree& tree) {
    for (const auto& [path, text] : tree) {
        const std::filesystem::path p = std::filesystem::path(root) / path;
        if (!path.empty() && path.back() == '/') {
            std::filesystem::create_directories(p);
            continue;
        }
        std::filesystem::create_directories(p.parent_path());
        vestige::testing::writeFile(p.string(), text);
    }
}

int deviceLines() { return vestige::testing::countLoggedStartingWith("device: "); }

class Sysfs : public ::testing::Test {
protected:
    // Clearing drops lines left by an earlier capture, so each test counts from zero.
    void SetUp() override {
        engine::log::startCapture();
        engine::log::clearCapture();
    }
    void TearDown() override { engine::log::stopCapture(); }
    // New for each test. The table tests make a TempDir per case instead, so that no case sees
    // another's files.
    TempDir dir;
};

TEST_F(Sysfs, BatteryLevelAndStateFromPowerSupplies) {
    struct Case {
        const char* name;
        Tree tree;
        // From 0 to 1, or -1 when it is not known.
        float level;
        BatteryStatus status;
    };
    // Capacity is a percentage, so 57 gives 0.57; without it the level is now / full, from the
    // energy or the charge files. Two batteries are added up before dividing: (10 + 50) / (20 +
    // 60) = 0.75, where the mean of their levels would be 0.67. One charging battery makes the
    // whole Charging. Unknown with mains online becomes NotCharging, which counts as plugged. A
    // supply with scope Device or present 0 is left out, even though it has a capacity file.
    const std::vector<Case> cases = {
        {"laptop charging",
         {{"AC/type", "Mains\n"},
          {"AC/online", "1\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/status", "Charging\n"},
          {"BAT0/capacity", "57\n"}},
         0.57f,
         BatteryStatus::Charging},
        {"on battery",
         {{"AC/type", "Mains\n"},
          {"AC/online", "0\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/status", "Discharging\n"},
          {"BAT0/capacity", "80\n"}},
         0.80f,
         BatteryStatus::Discharging},
        {"full",
         {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Full\n"}, {"BAT0/capacity", "100\n"}},
         1.0f,
         BatteryStatus::Full},
        {"held on the charger",
         {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Not charging\n"}, {"BAT0/capacity", "79\n"}},
         0.79f,
         BatteryStatus::NotCharging},
        {"unknown on mains reads as plugged",
         {{"ADP1/type", "Mains\n"},
          {"ADP1/online", "1\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/status", "Unknown\n"},
          {"BAT0/capacity", "95\n"}},
         0.95f,
         BatteryStatus::NotCharging},
        {"energy instead of capacity",
         {{"BAT0/type", "Battery\n"},
          {"BAT0/status", "Discharging\n"},
          {"BAT0/energy_now", "25000000\n"},
          {"BAT0/energy_full", "50000000\n"}},
         0.5f,
         BatteryStatus::Discharging},
        {"charge counters",
         {{"BAT0/type", "Battery\n"},
          {"BAT0/status", "Discharging\n"},
          {"BAT0/charge_now", "3000000\n"},
          {"BAT0/charge_full", "4000000\n"}},
         0.75f,
         BatteryStatus::Discharging},
        {"two batteries count as one, by their energy",
         {{"BAT0/type", "Battery\n"},
          {"BAT0/status", "Discharging\n"},
          {"BAT0/energy_now", "10000000\n"},
          {"BAT0/energy_full", "20000000\n"},
          {"BAT1/type", "Battery\n"},
          {"BAT1/status", "Charging\n"},
          {"BAT1/energy_now", "50000000\n"},
          {"BAT1/energy_full", "60000000\n"}},
         0.75f,
         BatteryStatus::Charging},
        {"a mouse's battery is not the device's",
         {{"hidpp_battery_0/type", "Battery\n"},
          {"hidpp_battery_0/scope", "Device\n"},
          {"hidpp_battery_0/status", "Discharging\n"},
          {"hidpp_battery_0/capacity", "10\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/status", "Charging\n"},
          {"BAT0/capacity", "40\n"}},
         0.40f,
         BatteryStatus::Charging},
        {"an empty bay is skipped",
         {{"BAT0/type", "Battery\n"},
          {"BAT0/status", "Full\n"},
          {"BAT0/capacity", "100\n"},
          {"BAT1/type", "Battery\n"},
          {"BAT1/present", "0\n"},
          {"BAT1/capacity", "0\n"}},
         1.0f,
         BatteryStatus::Full},
        {"a desktop has no battery: on mains, level unknown",
         {{"AC/type", "Mains\n"}, {"AC/online", "1\n"}},
         -1.0f,
         BatteryStatus::NotCharging},
        {"an empty folder is a desktop too", {{"x/", ""}}, -1.0f, BatteryStatus::NotCharging},
        {"garbage in the files reads as unknown",
         {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Exploding\n"}, {"BAT0/capacity", "fifty\n"}},
         -1.0f,
         BatteryStatus::Unknown},
        {"a capacity past 100 is held at 100",
         {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Full\n"}, {"BAT0/capacity", "104\n"}},
         1.0f,
         BatteryStatus::Full},
    };
    for (const auto& c : cases) {
        TempDir root;
        writeTree(root.path() + "/ps", c.tree);
        // In the empty-folder case ps itself holds x, so the reader is pointed at x, which has
        // nothing in it.
        const std::string folder = c.tree.count("x/") ? root.path() + "/ps/x" : root.path() + "/ps";
        const BatteryReading r = SysfsBattery(folder, 0).read();
        EXPECT_NEAR(r.level, c.level, 1e-6) << c.name;
        EXPECT_EQ(static_cast<int>(r.status), static_cast<int>(c.status)) << c.name;
    }
}

TEST_F(Sysfs, BatteryIsReadAtMostOncePerInterval) {
    const std::string ps = dir.path() + "/ps";
    writeTree(ps, {{"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}, {"BAT0/capacity", "50\n"}});
    // Both readers watch the same folder and differ only in their interval.
    SysfsBattery slow(ps, 3600), fast(ps, 0);
    // This read gives slow the value it then keeps. Without it, slow would first look at the files
    // after the rewrite and find 51.
    EXPECT_FLOAT_EQ(slow.read().level, 0.5f);
    EXPECT_FLOAT_EQ(fast.read().level, 0.5f);
    writeTree(ps, {{"BAT0/status", "Charging\n"}, {"BAT0/capacity", "51\n"}});
    EXPECT_FLOAT_EQ(slow.read().level, 0.5f);
    const BatteryReading now = fast.read();
    EXPECT_FLOAT_EQ(now.level, 0.51f);
    EXPECT_TRUE(now.plugged());
}

TEST_F(Sysfs, AMissingPowerSupplyFolderIsUnknownAndSaidOnce) {
    // A missing folder is not the same as an empty one, which reads as a desktop on mains
    // (NotCharging).
    SysfsBattery b(dir.path() + "/none", 0);
    // With interval 0 each round looks for the folder again, so the single line shows that the
    // reader remembers its complaint, not that it stopped looking.
    for (int i = 0; i < 3; ++i) {
        const BatteryReading r = b.read();
        EXPECT_EQ(r.status, BatteryStatus::Unknown);
        EXPECT_FLOAT_EQ(r.level, -1.0f);
        EXPECT_FALSE(r.plugged());
    }
    EXPECT_EQ(deviceLines(), 1);
}

TEST_F(Sysfs, BacklightPrefersFirmwareAndReadsWhatThePanelShows) {
    struct Case {
        const char* name;
        Tree tree;
        const char* chosen;
        float level;
    };
    // The type decides, not the order of names: z_platform wins over a_raw. Firmware and platform
    // are each set against raw, but not against each other. The level is actual_brightness /
    // max_brightness, 250 / 1000 = 0.25, or brightness / max_brightness when there is no actual
    // value, 51 / 255 = 0.2. A maximum of 0 cannot be divided by, so that folder loses even though
    // it is firmware.
    const std::vector<Case> cases = {
        {"one",
         {{"intel_backlight/type", "raw\n"},
          {"intel_backlight/max_brightness", "1000\n"},
          {"intel_backlight/actual_brightness", "250\n"},
          {"intel_backlight/brightness", "250\n"}},
         "intel_backlight",
         0.25f},
        {"firmware before raw",
         {{"intel_backlight/type", "raw\n"},
          {"intel_backlight/max_brightness", "1000\n"},
          {"intel_backlight/actual_brightness", "100\n"},
          {"acpi_video0/type", "firmware\n"},
          {"acpi_video0/max_brightness", "10\n"},
          {"acpi_video0/actual_brightness", "7\n"}},
         "acpi_video0",
         0.7f},
        {"platform before raw",
         {{"a_raw/type", "raw\n"},
          {"a_raw/max_brightness", "100\n"},
          {"a_raw/actual_brightness", "1\n"},
          {"z_platform/type", "platform\n"},
          {"z_platform/max_brightness", "100\n"},
          {"z_platform/actual_brightness", "90\n"}},
         "z_platform",
         0.9f},
        {"no actual_brightness: the requested one",
         {{"bl/type", "raw\n"}, {"bl/max_brightness", "255\n"}, {"bl/brightness", "51\n"}},
         "bl",
         0.2f},
        {"a backlight without a maximum is skipped",
         {{"broken/type", "firmware\n"},
          {"broken/max_brightness", "0\n"},
          {"broken/actual_brightness", "3\n"},
          {"good/type", "raw\n"},
          {"good/max_brightness", "4\n"},
          {"good/actual_brightness", "1\n"}},
         "good",
         0.25f},
    };
    for (const auto& c : cases) {
        TempDir root;
        writeTree(root.path(), c.tree);
        SysfsBacklight b(root.path());
        EXPECT_EQ(std::filesystem::path(b.folder()).filename().string(), c.chosen) << c.name;
        const auto level = b.level();
        // The level is dereferenced next, so an empty one has to end the test here.
        ASSERT_TRUE(level) << c.name;
        EXPECT_NEAR(*level, c.level, 1e-6) << c.name;
    }
    // The log is not cleared between cases, so this covers all of them: a usable backlight says
    // nothing, even with a broken one beside it.
    EXPECT_EQ(deviceLines(), 0);
}

TEST_F(Sysfs, BacklightWritesTheSystemStepsOnItsOwnScale) {
    struct Case {
        int max;
        int asked;  // 0..255
        const char* written;
    };
    // The asked value is held to 0..255, then scaled to the panel's maximum and rounded to the
    // nearest step: 128 * 1000 / 255 = 501.96 is written as 502, where cutting off would give 501.
    // On a panel with 10 steps, 128 gives 5.02 and so 5.
    for (const Case& c : std::vector<Case>{{255, 128, "128"},
                                           {255, 204, "204"},
                                           {255, 300, "255"},
                                           {255, -4, "0"},
                                           {1000, 128, "502"},
                                           {10, 128, "5"}}) {
        TempDir root;
        writeTree(root.path(), {{"bl/type", "raw\n"},
                                {"bl/max_brightness", std::to_string(c.max) + "\n"},
                                {"bl/brightness", "0\n"}});
        SysfsBacklight b(root.path());
        EXPECT_TRUE(b.setSystemLevel(c.asked)) << c.asked;
        EXPECT_EQ(vestige::testing::readFile(root.path() + "/bl/brightness"), c.written)
            << c.max << " " << c.asked;
        // The system write above succeeded, so this level must not reach the window. When the
        // write is refused, as in a later test, it does.
        b.setWindowLevel(0.3f);
        EXPECT_FLOAT_EQ(engine::window::brightness(), 1.0f)
            << "the panel shows it; the window is not dimmed too";
    }
}

TEST_F(Sysfs, BacklightIsReadAtMostOncePerInterval) {
    writeTree(dir.path(),
              {{"bl/type", "raw\n"}, {"bl/max_brightness", "100\n"}, {"bl/actual_brightness", "40\n"}});
    SysfsBacklight slow(dir.path(), 3600), fast(dir.path(), 0);
    EXPECT_FLOAT_EQ(*slow.level(), 0.4f);
    writeTree(dir.path(), {{"bl/actual_brightness", "70\n"}});
    EXPECT_FLOAT_EQ(*slow.level(), 0.4f);
    // fast is first asked after the rewrite. It shows that 70 is on disk while slow still answers
    // with the 40 it read before.
    EXPECT_FLOAT_EQ(*fast.level(), 0.7f);
}

TEST_F(Sysfs, BacklightThatRefusesWritesIsStillReadAndTheWindowDimsInstead) {
    // `brightness` that cannot be opened for writing, as for a user without the
    // permission (a folder, since the tests may run as root).
    writeTree(dir.path(), {{"bl/type", "raw\n"},
                           {"bl/max_brightness", "100\n"},
                           {"bl/actual_brightness", "40\n"},
                           {"bl/brightness/", ""}});
    SysfsBacklight b(dir.path());
    // The window level is asked for before the system write fails, and it must be in force
    // afterwards: a level given before the refusal is not lost.
    b.setWindowLevel(0.5f);
    EXPECT_FALSE(b.setSystemLevel(128));
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.5f);
    // A second round, with 153 / 255 = 0.6, shows that the window keeps following after the first
    // refusal.
    b.setWindowLevel(0.6f);
    EXPECT_FALSE(b.setSystemLevel(153));
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.6f);
    ASSERT_TRUE(b.level());
    EXPECT_FLOAT_EQ(*b.level(), 0.4f);
    // Two writes were refused, but only the first is reported.
    EXPECT_EQ(deviceLines(), 1);
    EXPECT_TRUE(engine::log::capturedContains("device: cannot set the screen brightness"));
    engine::window::setBrightness(1);
}

TEST_F(Sysfs, AccelerationFromAnIioAccelerometer) {
    struct Case {
        const char* name;
        Tree tree;
        // True when the three raw axis files are there. It does not promise a reading: the cases
        // without a scale or with garbage are found and still give nothing.
        bool found;
        std::optional<engine::Vec3> g;
    };
    const float s = 9.80665f / 1024;  // 1024 counts per g
    // std::to_string keeps six decimals, so the file says 0.009577 and 1024 counts come out as
    // about 1.00002 g. The comparison below therefore allows 1e-4.
    const std::string scale = std::to_string(s) + "\n";
    // A raw count plus its offset, times the scale, is in m/s²; dividing by 9.80665 gives g, and
    // the sign is turned round. So z = 1024 reads as -1 and x = -512 as 0.5. For y the offset is
    // added before scaling: (500 + 12) * 2 / 1024 = 1, which reads as -1. An axis may have its own
    // scale or share one.
    const std::vector<Case> cases = {
        {"flat, face up, one scale",
         {{"iio:device0/name", "accel_3d\n"},
          {"iio:device0/in_accel_x_raw", "0\n"},
          {"iio:device0/in_accel_y_raw", "0\n"},
          {"iio:device0/in_accel_z_raw", "1024\n"},
          {"iio:device0/in_accel_scale", scale}},
         true,
         engine::Vec3{0, 0, -1}},
        {"a scale and an offset per axis; the light sensor beside it is skipped",
         {{"iio:device0/in_illuminance_raw", "300\n"},
          {"iio:device1/in_accel_x_raw", "-512\n"},
          {"iio:device1/in_accel_y_raw", "500\n"},
          {"iio:device1/in_accel_z_raw", "0\n"},
          {"iio:device1/in_accel_x_scale", scale},
          {"iio:device1/in_accel_y_scale", std::to_string(s * 2) + "\n"},
          {"iio:device1/in_accel_z_scale", scale},
          {"iio:device1/in_accel_y_offset", "12\n"}},
         true,
         engine::Vec3{0.5f, -1, 0}},
        {"no scale: nothing, said once",
         {{"iio:device0/in_accel_x_raw", "1\n"},
          {"iio:device0/in_accel_y_raw", "1\n"},
          {"iio:device0/in_accel_z_raw", "1\n"}},
         true,
         std::nullopt},
        {"garbage: nothing",
         {{"iio:device0/in_accel_x_raw", "a lot\n"},
          {"iio:device0/in_accel_y_raw", "1\n"},
          {"iio:device0/in_accel_z_raw", "1\n"},
          {"iio:device0/in_accel_scale", "0.01\n"}},
         true,
         std::nullopt},
        {"no accelerometer", {{"iio:device0/in_illuminance_raw", "300\n"}}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir root;
        writeTree(root.path(), c.tree);
        // Cleared per case, since the limit of one line holds for each reader and not for the
        // whole table.
        engine::log::clearCapture();
        engine::device::IioAccelerometer acc(root.path(), 0);
        EXPECT_EQ(acc.found(), c.found) << c.name;
        const auto a = acc.read();
        // A second read, which goes to the files again at interval 0, so that a repeated complaint
        // would show up in the count.
        acc.read();
        // Stops on a mismatch, because the block below dereferences both values once a has one.
        ASSERT_EQ(a.has_value(), c.g.has_value()) << c.name;
        if (a) {
            EXPECT_NEAR(a->x, c.g->x, 1e-4) << c.name;
            EXPECT_NEAR(a->y, c.g->y, 1e-4) << c.name;
            EXPECT_NEAR(a->z, c.g->z, 1e-4) << c.name;
        }
        // At most one and not exactly one, because the same check also runs for the cases that
        // read well.
        EXPECT_LE(deviceLines(), 1) << c.name;
    }
}

TEST_F(Sysfs, AccelerometerIsReadAtMostOncePerInterval) {
    // The folder is just called d: the reader knows the sensor by its files, not by an iio:device
    // name. 100 counts * 0.0980665 is 9.80665 m/s², so z reads as -1 g.
    writeTree(dir.path(), {{"d/in_accel_x_raw", "0\n"},
                           {"d/in_accel_y_raw", "0\n"},
                           {"d/in_accel_z_raw", "100\n"},
                           {"d/in_accel_scale", "0.0980665\n"}});
    engine::device::IioAccelerometer slow(dir.path(), 3600);
    EXPECT_NEAR(slow.read()->z, -1, 1e-5);
    writeTree(dir.path(), {{"d/in_accel_z_raw", "0\n"}});
    EXPECT_NEAR(slow.read()->z, -1, 1e-5);
    // A new reader has no kept value, so it sees the 0 that slow does not see yet.
    EXPECT_NEAR(engine::device::IioAccelerometer(dir.path(), 0).read()->z, 0, 1e-5);
}

TEST_F(Sysfs, NoBacklightReadsNothingAndSaysSoOnce) {
    // The folder exists but is empty, so there is no backlight to read or set, and the window is
    // dimmed instead.
    SysfsBacklight b(dir.path(), 0);
    EXPECT_FALSE(b.level());
    b.setWindowLevel(0.5f);
    EXPECT_FALSE(b.setSystemLevel(128));
    EXPECT_FLOAT_EQ(engine::window::brightness(), 0.5f);
    engine::window::setBrightness(1);
    EXPECT_FALSE(b.level());
    // One line for two reads and a refused write together.
    EXPECT_EQ(deviceLines(), 1);
    // The refused write must not have created a brightness file of its own.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
