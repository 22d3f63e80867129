// The GPS controller's start-up of the location service (the 20-second
// budget, the time-out and failure lines, the coordinate copied each frame,
// a first fix later than the budget),
// the heading on the compass dial and the visitor marker, and the plain
// manager that marks the position as known.
#include "map/geoloc_manager.h"
#include "map/gps_controller.h"
#include "map/map_manager.h"
#include "map/register_map_types.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui_types.h"

#include "log_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Input;
using engine::LocationStatus;
using Kovra::Geoloc_Manager;

// Plays the part of the device by writing to Input's state, lets simulated time run and reads the
// outcome from Geoloc_Manager's static fields, the transforms and the log. The GPS controller
// carries coordinate and heading from Input into those statics, and the dial and the marker take
// their rotation from the heading. A status change needs just over a second to be noticed while
// the controller waits, whereas a new coordinate needs one frame once the service runs. This scene
// has no plain manager, so Spotted stays false in it.
constexpr const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="GPS"><GPS_Controller/></object>
  <object name="Compass"><Compass_Controller/></object>
  <object name="Marker"><UserDirectionUpdate/></object>
</scene>)";

// Has no dial or marker: only the effect of the plain manager beside the controller is looked at.
constexpr const char* kSceneWithPlainManager = R"(<scene name="SCENE_PLAN">
  <object name="GPS"><GPS_Controller/></object>
  <object name="Plain"><Geoloc_Manager/></object>
</scene>)";

// The shortest turn from one angle to another, in degrees.
double turn(double a, double b) { return std::remainder(a - b, 360.0); }

// Each test gets its own harness, and the types are registered after it is built and before a
// scene is loaded.
class Geolocation : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerMapTypes();
        engine::registerUiTypes();
    }
    void TearDown() override { harness_.reset(); }
    engine::testing::Harness& h() { return *harness_; }
    // Matches the whole text of a line, not a part of it, so a longer message containing "Timed
    // out" would not be counted.
    static int count(const std::string& text) {
        return vestige::testing::countLogged([&](const engine::log::Line& l) { return l.text == text; });
    }
    std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(Geolocation, AFirstFixLaterThanTwentySecondsStillReachesTheCoordinate) {
    ASSERT_TRUE(h().loadSceneText(kScene));
    h().frames(1);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Initializing) << "started on the first frame";
    EXPECT_TRUE(Input::state().compassEnabled);
    // The clock stands at about 19.5 s here, 20.5 s after the next step and 25 s after the third,
    // so the two counts bracket the 20-second limit closely.
    h().seconds(19.5f);
    EXPECT_EQ(count("Timed out"), 0) << "still within the budget";
    h().seconds(1.0f);
    EXPECT_EQ(count("Timed out"), 1) << "after 20 waits of a second";
    h().seconds(4.5f);
    EXPECT_FALSE(Geoloc_Manager::hasFix);
    EXPECT_EQ(Geoloc_Manager::Currend_coord.x, 0) << "no fix yet: the first-run value";
    // The receiver's first fix comes at 25 s: it is the visitor's position
    // from then on, and so are the fixes after it.
    Input::state().locationStatus = LocationStatus::Running;
    // The status was set to running just above, but the controller sees neither it nor this
    // coordinate until its current wait ends.
    Input::state().location.latitude = 45.78f;
    Input::state().location.longitude = 3.08f;
    // One full wait of a second plus a small margin: the change may come at any point of the wait,
    // so a shorter step could miss it.
    h().seconds(1.05f);
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.x, 45.78f);
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.y, 3.08f);
    EXPECT_TRUE(Geoloc_Manager::hasFix);
    Input::state().location.latitude = 45.7805f;
    h().frames(1);
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.x, 45.7805f) << "every frame once running";
    // Longer than the whole budget, so a wait that started over would log a second time-out.
    h().seconds(30);
    EXPECT_EQ(count("Timed out"), 1) << "said once";
}

TEST_F(Geolocation, AServiceThatFailsAfterTheTimeOutIsReportedOnce) {
    ASSERT_TRUE(h().loadSceneText(kScene));
    // One second past the budget, so the failure below arrives when the time-out has already been
    // logged.
    h().seconds(21);
    EXPECT_EQ(count("Timed out"), 1);
    Input::state().locationStatus = LocationStatus::Failed;
    // Covers several one-second waits, so a failure reported at each of them would be counted more
    // than once.
    h().seconds(3);
    EXPECT_EQ(count("Unable to determine device location"), 1);
    EXPECT_FALSE(Geoloc_Manager::hasFix);
}

TEST_F(Geolocation, TheMarkerIsDrawnOnlyOnceThereIsAFix) {
    // The arrow is a child with an Image of its own, so hiding the marker's picture alone would
    // not be enough. The plain manager is there to set Spotted without a fix.
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="SCENE_PLAN">
  <object name="Canvas"><Canvas/><RectTransform/>
    <object name="Marker"><RectTransform sizeDelta="64 64"/><Image/><UserDirectionUpdate/>
      <object name="Arrow"><RectTransform/><Image/></object>
    </object>
  </object>
  <object name="GPS"><GPS_Controller/></object>
  <object name="Plain"><Geoloc_Manager/></object>
</scene>)"));
    // Returns the marker first, then the arrow. The check is false for a disabled component as
    // well as for an inactive object, so the test does not depend on which way the marker is
    // hidden.
    const auto drawn = [] {
        std::vector<bool> out;
        for (const char* path : {"Canvas/Marker", "Canvas/Marker/Arrow"})
            out.push_back(
                engine::testing::findPath(path)->getComponent<engine::Image>()->isActiveAndEnabled());
        return out;
    };
    h().seconds(2);
    // The position already counts as known while nothing is drawn: the drawing depends on the fix,
    // not on this flag.
    EXPECT_TRUE(Geoloc_Manager::Spotted);
    EXPECT_EQ(drawn(), (std::vector<bool>{false, false})) << "no fix: nothing at latitude 0, longitude 0";
    Input::state().locationStatus = LocationStatus::Running;
    Input::state().location.latitude = 45.78f;
    Input::state().location.longitude = 3.08f;
    h().seconds(1.05f);
    EXPECT_EQ(drawn(), (std::vector<bool>{true, true}));
}

TEST_F(Geolocation, AFailedServiceIsReportedOnceAndNotRetried) {
    // Must come before the scene runs, because the controller starts the service on its first
    // frame.
    Input::state().locationEnabledByUser = false;  // the visitor switched location off
    ASSERT_TRUE(h().loadSceneText(kScene));
    h().seconds(3);
    EXPECT_EQ(Input::locationStatus(), LocationStatus::Failed);
    // Reported well inside the 20-second budget: a failure ends the wait early and leaves no
    // time-out line behind.
    EXPECT_EQ(count("Unable to determine device location"), 1);
    EXPECT_EQ(count("Timed out"), 0);
}

TEST_F(Geolocation, ARunningServiceRefreshesTheCoordinateEveryFrame) {
    ASSERT_TRUE(h().loadSceneText(kScene));
    h().frames(1);
    // Keeps the controller waiting for a while, so the service starts running in the middle of the
    // wait and not on the first frame.
    h().seconds(2);
    Input::state().locationStatus = LocationStatus::Running;
    Input::state().location.latitude = 45.7793f;
    Input::state().location.longitude = 3.0795f;
    h().seconds(1.05f);  // the current wait of a second ends
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.x, 45.7793f);
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.y, 3.0795f);
    Input::state().location.latitude = 45.78f;
    h().frames(1);
    EXPECT_FLOAT_EQ(Geoloc_Manager::Currend_coord.x, 45.78f) << "the next frame's fix, in that frame";
    EXPECT_FALSE(Geoloc_Manager::Spotted) << "only a plain manager marks the position as known";
}

TEST_F(Geolocation, TheHeadingTurnsTheDialAndTheMarkerOppositeWays) {
    struct Case {
        float heading, dial, marker;  // degrees about the screen axis, in [0, 360)
    };
    // The dial turns by the heading itself, the marker by 360 minus the heading, taken within [0,
    // 360): 45.5 gives 314.5, and 0 stays 0.
    const Case cases[] = {{90, 90, 270}, {0, 0, 0}, {45.5f, 45.5f, 314.5f}, {270, 270, 90}};
    ASSERT_TRUE(h().loadSceneText(kScene));
    // Set by hand: no Map_Manager object is in this scene to compute it. The marker must take this
    // position as well as the rotation.
    Kovra::Map_Manager::UserMapPos = {120, -40};
    for (const Case& c : cases) {
        Input::state().compassTrueHeading = c.heading;
        // The heading goes from Input to North_dir and from there to the two transforms, so a
        // second frame lets the readers catch up whichever component is updated first.
        h().frames(2);
        EXPECT_FLOAT_EQ(Geoloc_Manager::North_dir, c.heading);
        const auto* dial = engine::testing::findPath("Compass");
        const auto* marker = engine::testing::findPath("Marker");
        // Compared through turn() because angles wrap: 359.9999 against 0 gives -0.0001, where
        // plain subtraction would give nearly 360.
        EXPECT_NEAR(turn(dial->transform().eulerAngles().z, c.dial), 0, 1e-3) << c.heading;
        EXPECT_NEAR(turn(marker->transform().eulerAngles().z, c.marker), 0, 1e-3) << c.heading;
        EXPECT_FLOAT_EQ(marker->transform().localPosition().x, 120);
        EXPECT_FLOAT_EQ(marker->transform().localPosition().y, -40);
    }
}

TEST_F(Geolocation, APlainManagerMarksThePositionKnown) {
    ASSERT_TRUE(h().loadSceneText(kSceneWithPlainManager));
    // Checked before any frame runs: loading the scene does not set the flag, the manager does so
    // once it is running.
    EXPECT_FALSE(Geoloc_Manager::Spotted);
    h().frames(2);
    EXPECT_TRUE(Geoloc_Manager::Spotted);
}

}  // namespace
