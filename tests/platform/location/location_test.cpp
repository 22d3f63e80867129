/*
 * Drives the location service through the engine's `Input` calls, with a replayed track or a
 * scripted source in place of a receiver, and checks status, last fix, heading and log lines. A
 * test installs its source with `Location::use`, calls `Input::startLocation`, then advances
 * frames on a `Harness`; fixes and failures show up in `Input` once a frame has run. The source is
 * installed through a static call, so the tests that install one also hold a guard that removes it
 * on the way out.
 */
#include "platform/engine/input.h"
#include "platform/headless/harness.h"
#include "platform/location/location.h"
#include "platform/location/track_replay.h"

#include "log_lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Input;
using engine::LocationStatus;
using engine::location::Location;
using engine::location::Reading;
using engine::location::TrackReplay;

// Declared after the harness in each test, so it is destroyed first: the source goes while the
// harness still exists, also when an assertion ends the test early.
struct Uninstall {
    ~Uninstall() { Location::use(nullptr); }
};

using vestige::testing::countLogged;

TEST(LocationReplay, FollowsTheTrackAtItsOwnPaceSkippingABrokenLine) {
    engine::testing::Harness h;
    Uninstall u;
    Location::use(std::make_unique<TrackReplay>(engine::location::readTrack(
        "time,latitude,longitude\n0,45.0,3.0\n1,45.0001,3.0\n1.5,not-a-number,3.0\n2,45.0002,3.0\n",
        "walk.csv")));
    EXPECT_EQ(countLogged("walk.csv:4"), 1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Stopped);
    Input::startLocation(5, 5);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Initializing);
    h.frames(1);  // the first fix is due at once
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Running);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0f);
    // Still short of the second fix at 1 s; the next 0.2 s carries the replay past it. Floats near
    // 45 lie about 0.000004 apart, so a step of 0.0001 is clearly told from no step.
    h.seconds(0.9f);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0f);
    h.seconds(0.2f);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0001f);
    h.seconds(1.0f);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0002f);
    h.seconds(5.0f);  // the walk is over: the visitor stands at its end
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Running);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0002f);

    Input::stopLocation();
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Stopped);
    Input::startLocation(5, 5);  // started again, the walk starts over
    h.frames(1);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.0f);
}

TEST(LocationReplay, AnEmptyTrackKeepsTheServiceInitialising) {
    engine::testing::Harness h;
    Uninstall u;
    Location::use(std::make_unique<TrackReplay>(engine::location::readTrack("", "empty.csv")));
    Input::startLocation(5, 5);
    h.seconds(2);
    // A track without fixes is no failure: the status neither reaches Running nor turns to Failed.
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Initializing);
}

TEST(LocationHeading, TheCourseOfTheLastFixesWithoutACompass) {
    struct Case {
        const char* name;
        bool deviceCompass;
        double dLat, dLon;  // the second fix's offset
        float heading;      // expected heading after the second fix
    };
    const Case cases[] = {
        {"north", false, 0.0001, 0, 0},
        {"east", false, 0, 0.0001, 90},
        {"south", false, -0.0001, 0, 180},
        {"west", false, 0, -0.0001, 270},
        {"standing still keeps the last heading", false, 0.000001, 0.000001, 42},
        {"a device compass is left alone", true, 0, 0.0001, 42},
    };
    for (const Case& c : cases) {
        engine::testing::Harness h;
        Uninstall u;
        Input::state().compassFromDevice = c.deviceCompass;
        // 42 matches none of the four expected courses, so a heading that was left alone can be
        // told from a computed one.
        Input::state().compassTrueHeading = 42;
        Location::use(std::make_unique<TrackReplay>(engine::location::readTrack(
            "0,45.0,3.0\n1," + std::to_string(45.0 + c.dLat) + "," + std::to_string(3.0 + c.dLon) + "\n",
            "turn.csv")));
        Input::startLocation(5, 5);
        h.frames(1);
        EXPECT_FLOAT_EQ(Input::compassTrueHeading(), 42) << c.name << ": one fix has no course";
        h.seconds(1.1f);
        EXPECT_NEAR(Input::compassTrueHeading(), c.heading, 0.05) << c.name;
    }
}

// A source that says what the test tells it to.
struct Scripted : engine::location::LocationSource {
    Reading next;
    int starts = 0;
    void start(double) override { ++starts; }
    void stop() override {}
    // Hands a reading over once and leaves a default one behind, so a test must fill `next` again
    // before each frame that should see something.
    Reading poll(double) override { return std::exchange(next, Reading{}); }
};

TEST(LocationService, AFailingSourceTurnsTheStatusToFailedWithOneLine) {
    engine::testing::Harness h;
    Uninstall u;
    auto owned = std::make_unique<Scripted>();
    // Taken before the move, since `owned` is null afterwards. The pointer is good only while this
    // source stays installed.
    Scripted* src = owned.get();
    Location::use(std::move(owned));
    Input::startLocation(5, 5);
    src->next.kind = Reading::Kind::Fix;
    src->next.fix.latitude = 45.5f;
    src->next.fix.longitude = 3.5f;
    src->next.course = 123;
    h.frames(1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Running);
    EXPECT_FLOAT_EQ(Input::compassTrueHeading(), 123) << "the receiver's own course wins";
    // Three failing frames in a row make one outage, hence the single log line expected below.
    for (int i = 0; i < 3; ++i) {
        src->next.kind = Reading::Kind::Failed;
        src->next.failure = "location: the receiver went away";
        h.frames(1);
    }
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    EXPECT_EQ(countLogged("the receiver went away"), 1);
    EXPECT_FLOAT_EQ(Input::lastLocation().latitude, 45.5f) << "the last fix stays known";

    Input::startLocation(5, 5);  // a new start tries again
    EXPECT_EQ(src->starts, 2);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Initializing);
    src->next.kind = Reading::Kind::Failed;
    src->next.failure = "location: the receiver is still away";
    h.frames(1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    EXPECT_EQ(countLogged("still away"), 0) << "one outage, one line";
    // The fix, not the restart, ends the outage: the restart above logged nothing new, while the
    // failure that follows this fix is logged again.
    Input::startLocation(5, 5);
    src->next.kind = Reading::Kind::Fix;
    h.frames(1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Running);
    Input::stopLocation();
    Input::startLocation(5, 5);
    src->next.kind = Reading::Kind::Failed;
    src->next.failure = "location: the receiver went away again";
    h.frames(1);
    EXPECT_EQ(countLogged("went away again"), 1) << "a new outage after a fix is told";
}

TEST(LocationService, ASourceInstalledAfterTheStartStartsAtOnce) {
    engine::testing::Harness h;
    Uninstall u;
    // With no source installed the start request has nothing to act on yet; it must be remembered
    // until `use` brings one.
    Location::use(nullptr);
    Input::startLocation(5, 5);
    Location::use(std::make_unique<TrackReplay>(engine::location::readTrack("0,1,2\n", "late.csv")));
    h.frames(1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Running);
    EXPECT_FLOAT_EQ(Input::lastLocation().longitude, 2);
}

// Arguments are latitude and longitude of the start, then of the end. Results run clockwise from
// north within 0 to 360, so west is 270 and not -90. East and west are taken on the equator, where
// the great circle keeps an exact course; at latitude 45 a one-degree step east would set out at
// about 89.65.
TEST(LocationService, BearingBetweenCoordinates) {
    EXPECT_NEAR(Location::bearing(45, 3, 46, 3), 0, 1e-9);
    EXPECT_NEAR(Location::bearing(0, 0, 0, 1), 90, 1e-9);
    EXPECT_NEAR(Location::bearing(45, 3, 44, 3), 180, 1e-9);
    EXPECT_NEAR(Location::bearing(0, 1, 0, 0), 270, 1e-9);
}

}  // namespace
