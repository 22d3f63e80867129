// The gpsd source against a real gpsd: gpsfake plays an NMEA log through a
// pseudo-terminal into a gpsd listening on a loopback port of its own. Skipped
// where gpsfake or gpsd cannot start.

#include "platform/engine/input.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "platform/location/gpsd_source.h"
#include "platform/location/location.h"

#include "fake_gpsd.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using engine::Input;
using engine::LocationStatus;
using engine::location::GpsdSource;
using engine::location::Location;
using Clock = std::chrono::steady_clock;
using vestige::testing::FakeGpsd;
using vestige::testing::freeLoopbackPort;

// A step is about 2.2 m of latitude. A float near 45.8 resolves about 0.000004 degrees, so
// neighbouring fixes remain distinct after narrowing. The longitude is fixed, which makes the
// heading due north.
constexpr double kLat0 = 45.7793, kLon = 3.0795, kStep = 0.00002;
constexpr int kFixes = 5;

// Five fixes a second apart walking north, as a receiver writes them.
std::string nmeaWalk() {
    std::vector<std::pair<double, double>> fixes;
    for (int i = 0; i < kFixes; ++i) fixes.emplace_back(kLat0 + i * kStep, kLon);
    return vestige::testing::nmeaFixes(fixes);
}

TEST(GpsdSource, FollowsTheFixesOfARealGpsdAndFailsWhenItGoesAway) {
    vestige::testing::TempDir tmp;
    const std::string log = tmp.file("walk.nmea");
    vestige::testing::writeFile(log, nmeaWalk());
    const int port = freeLoopbackPort();
    ASSERT_GT(port, 0);
    // Declared before the harness and the uninstaller, so it is destroyed after them and the
    // source is gone before its server is.
    FakeGpsd gpsd(log, tmp.path(), port);
    if (!gpsd.started()) GTEST_SKIP() << "gpsfake or gpsd is not installed: no real gpsd to read";

    engine::testing::Harness h;
    // A destructor does this because skips and failed assertions return early. Without it the
    // installed source would stay in place for the tests that follow.
    struct Uninstall {
        ~Uninstall() { Location::use(nullptr); }
    } uninstall;

    // gpsd takes a moment to listen: connect again until it answers.
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    bool connected = false;
    while (!connected && Clock::now() < deadline) {
        // Each attempt gets a new source and a stop before the start, so a failed connection
        // leaves nothing over for the next one.
        Location::use(std::make_unique<GpsdSource>("127.0.0.1", port));
        Input::stopLocation();
        Input::startLocation(5, 5);
        // Allows an attempt about half a second, 50 rounds of 10 ms, running frames meanwhile so
        // that the status can move on.
        for (int i = 0; i < 50 && Input::locationStatus() == LocationStatus::Initializing; ++i) {
            h.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still initializing counts as connected: gpsd may have answered without having delivered
        // a fix. Only an outright failure leads to another attempt.
        connected = Input::locationStatus() != LocationStatus::Failed;
        if (gpsd.exited()) break;
    }
    if (!connected) GTEST_SKIP() << "gpsd did not start on port " << port << " (see gpsfake's own message)";

    // Each fix reaches engine::Input, in order, while frames keep running.
    std::vector<float> seen;
    // Computed as in nmeaWalk and narrowed to float, so that it can be compared with what the
    // engine reports.
    const float last = static_cast<float>(kLat0 + (kFixes - 1) * kStep);
    while (Clock::now() < deadline + std::chrono::seconds(10)) {
        h.frames(1);
        const float lat = Input::lastLocation().latitude;
        // Frames are far more frequent than fixes, so a latitude is noted only when it differs
        // from the last one noted.
        if (Input::locationStatus() == LocationStatus::Running && (seen.empty() || seen.back() != lat))
            seen.push_back(lat);
        // The tolerance is smaller than the gap between neighbouring floats here, so only the
        // final fix itself ends the loop.
        if (!seen.empty() && std::fabs(seen.back() - last) < 1e-6f) break;
        if (Input::locationStatus() == LocationStatus::Failed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Fixes played before the connection stood may be missed, so two are enough rather than all
    // five. The assertion also protects seen.back() below from an empty list.
    ASSERT_GE(seen.size(), 2u) << "gpsd's fixes never reached the engine";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "fix " << i;
    EXPECT_NEAR(seen.back(), last, 1e-6f);
    EXPECT_NEAR(Input::lastLocation().longitude, kLon, 1e-5);
    EXPECT_NEAR(Input::compassTrueHeading(), 0, 1) << "walking north";

    // gpsd goes away mid-walk: the service fails, once, and frames go on.
    const std::size_t before = engine::log::captured().size();
    gpsd.stop();
    const auto gone = Clock::now() + std::chrono::seconds(10);
    while (Input::locationStatus() != LocationStatus::Failed && Clock::now() < gone) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Runs on after the failure, so that a message repeated frame after frame would raise the
    // count below.
    h.frames(10);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    int lines = 0;
    const auto& captured = engine::log::captured();
    // find() == 0 accepts only lines that begin with the prefix, not those that merely contain it.
    for (std::size_t i = before; i < captured.size(); ++i)
        if (captured[i].text.find("location: ") == 0 && captured[i].text.find("gpsd") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_NEAR(Input::lastLocation().latitude, last, 1e-6f) << "the last fix stays known";
}

TEST(GpsdSource, NoGpsdThereFailsOnceWithoutHoldingTheFrame) {
    engine::testing::Harness h;
    struct Uninstall {
        ~Uninstall() { Location::use(nullptr); }
    } uninstall;
    const int port = freeLoopbackPort();  // nobody listens there
    Location::use(std::make_unique<GpsdSource>("127.0.0.1", port));
    Input::startLocation(5, 5);
    h.frames(1);  // returns at once: the connect runs beside the frame
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The connection ends in its own time, so the status is polled, with a limit of ten seconds in
    // case it does not change.
    while (Input::locationStatus() == LocationStatus::Initializing && Clock::now() < deadline) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A few more frames show that the failure lasts.
    h.frames(5);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    EXPECT_TRUE(h.logged("cannot reach gpsd at 127.0.0.1:" + std::to_string(port)));
}

TEST(GpsdSource, TheServerComesFromTheSettings) {
    struct Case {
        const char* value;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"", "localhost", 2947},
        {"gps.local", "gps.local", 2947},
        {"10.0.0.5:3000", "10.0.0.5", 3000},
        {"[::1]:2948", "::1", 2948},
        {"gps://bad/path", "localhost", 2947},
    };
    for (const Case& c : cases) {
        // Starts each case without the value of the one before.
        engine::Settings::clear();
        // An empty value stands for a setting that is absent, so it is not set at all.
        if (*c.value) engine::Settings::set("gpsd_server", c.value);
        const auto s = GpsdSource::fromSettings();
        EXPECT_EQ(s->host(), c.host) << c.value;
        EXPECT_EQ(s->port(), c.port) << c.value;
    }
    engine::Settings::clear();
}

}  // namespace
