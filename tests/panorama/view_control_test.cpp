/*
 * Drives the panorama's input and camera code through a headless engine and checks what comes out:
 * tap events, drag steps, camera angles, field of view and gyroscope state. Tests of the input
 * alone load a scene with just an Input_Manager, while ViewControl builds a camera, an event
 * system and a button around it. Touches enter as scripted gestures or as hand-made lists, one per
 * frame, and the device's attitude enters through the fixture's tracker. Results are read from
 * components and static fields, so an input shows only after a frame has run.
 */
#include "view_test_support.h"

#include "core/scene_flow.h"
#include "panorama/pinch_zoom.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

#include <cmath>
#include <string>

using engine::Quat;
using engine::TouchPhase;
using engine::Vec2;
using engine::xr::XR;
using panotest::PanoramaTest;
using panotest::touchAt;

namespace {

// The panorama camera with view control, a button at the bottom-left corner
// (pixels 50..250 on both axes) and the pinch zoom.
const char* kScene = R"(<scene name="Pano360">
  <object name="Managers"><Data360Manager/><Input_Manager ZoomSpeed="%ZOOM%"/><EventSystem/></object>
  <object name="Camera"><Camera fieldOfView="60"/><MouseLook/><PinchZoom/></object>
  <object name="Canvas"><Canvas/><RectTransform/>
    <object name="Button">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="150 150" sizeDelta="200 200"/>
      <Image/><Button/>
    </object>
  </object>
</scene>)";

// Tests that use camera_ or look_ must call load() first: both are null until then, and the base
// class's tracker_ is set only once the camera's first frames ask for a head tracker.
class ViewControl : public PanoramaTest {
protected:
    // Swaps the six characters of %ZOOM% for the speed before the scene is parsed. An ASSERT that
    // fails in here leaves only load(), not the test that called it.
    void load(float zoomSpeed = 0.1f) {
        std::string scene = kScene;
        scene.replace(scene.find("%ZOOM%"), 6, std::to_string(zoomSpeed));
        ASSERT_TRUE(h().loadSceneText(scene));
        h().seconds(0.3f);  // first frames and the calibration
        camera_ = h().find("Camera")->getComponent<engine::Camera>();
        look_ = h().find("Camera")->getComponent<MouseLook>();
        ASSERT_NE(tracker_, nullptr);
    }
    engine::Vec3 euler() const { return camera_->transform().localEulerAngles(); }
    // Folds a difference of Euler angles into a signed turn, so going from 0 to 348 reads as -12
    // and not as 348.
    static float wrap(float degrees) { return engine::deltaAngle(0, degrees); }

    engine::Camera* camera_ = nullptr;
    MouseLook* look_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- taps

TEST_F(PanoramaTest, TapRules) {
    struct Case {
        const char* name;
        int framesHeld;  // frames from the touch going down to its release, at 60 Hz
        float moveBy;    // how far it wanders from where it began, pixels
        float pressure;  // at release
        bool tap;
    };
    // At 60 Hz, 29 frames last 0.483 s and 31 last 0.517 s, so the time limit is bracketed without
    // landing on it. The distance and pressure rows do land on theirs: 20 pixels and 0.9 are
    // already refused.
    const Case cases[] = {
        {"a short still touch of a mouse (full pressure)", 6, 0, 1.0f, true},
        {"held just below half a second", 29, 0, 1.0f, true},
        {"held past half a second", 31, 0, 1.0f, false},
        {"wandered 19 pixels", 6, 19, 1.0f, true},
        {"moved 20 pixels", 6, 20, 1.0f, false},
        {"released at pressure 0.9", 6, 0, 0.9f, false},
        {"released at pressure 0.91", 6, 0, 0.91f, true},
    };
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="M"><Input_Manager/></object></scene>)"));
    h().frames(1);
    int taps = 0;
    auto listener = Event_Manager::OnTap().addListener([&](std::int32_t) { ++taps; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh per case, so a tap reported twice fails just like one that is missed.
        taps = 0;
        const Vec2 start{900, 500};
        std::vector<std::vector<engine::Touch>> frames;
        frames.push_back({touchAt(start, TouchPhase::Began)});
        Vec2 at = start;
        // With 6 frames and 19 pixels the finger is out for i = 1 and 2 and home for i = 3 to 5,
        // so it lifts where it began. The 20 pixel case must still be refused, so the farthest
        // distance counts and not the one at release. Nor does the path add up: 19 out and 19 back
        // is still a tap.
        for (int i = 1; i < c.framesHeld; ++i) {
            // Out to the farthest point halfway, back home before the release.
            const Vec2 next = start + Vec2{i < c.framesHeld / 2 ? c.moveBy : 0, 0};
            frames.push_back(
                {touchAt(next, next == at ? TouchPhase::Stationary : TouchPhase::Moved, next - at)});
            at = next;
        }
        frames.push_back({touchAt(at, TouchPhase::Ended, {}, c.pressure)});
        // feedTouches ends with a frame without touches, so the next case begins with no finger
        // down.
        feedTouches(std::move(frames));
        EXPECT_EQ(taps, c.tap ? 1 : 0);
    }
}

// A double tap arrives as one event carrying 2, not as two events; comparing the whole list checks
// both.
TEST_F(PanoramaTest, TapEventCarriesTheTouchTapCountAndIsLogged) {
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="M"><Input_Manager/></object></scene>)"));
    h().frames(1);
    std::vector<int> counts;
    auto listener = Event_Manager::OnTap().addListener([&](std::int32_t n) { counts.push_back(n); });
    h().tap(Vec2{400, 400}, 2);
    EXPECT_EQ(counts, (std::vector<int>{2}));
    EXPECT_TRUE(h().logged("2"));
}

TEST_F(PanoramaTest, OneFingerGivesTheDragStepASecondGivesThePinchCentre) {
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="M"><Input_Manager/></object></scene>)"));
    h().frames(1);
    h().engine().pollInput = [this] {
        h().engine().input().touches = {touchAt({100, 100}, TouchPhase::Began)};
    };
    h().frames(1);
    h().engine().pollInput = [this] {
        h().engine().input().touches = {touchAt({140, 90}, TouchPhase::Moved, {40, -10})};
    };
    h().frames(1);
    EXPECT_EQ(Input_Manager::DeltaMove_value, (Vec2{40, -10}));
    EXPECT_EQ(Input_Manager::Direction_value, (Vec2{40, -10}));
    EXPECT_EQ(Input_Manager::pointer_Pos, (Vec2{140, 90}));
    // The first finger still moves by 5 pixels here, yet the drag step must read zero once a
    // second one is down. The centre is the midpoint of the two: (140 + 600) / 2 = 370.
    h().engine().pollInput = [this] {
        h().engine().input().touches = {touchAt({140, 90}, TouchPhase::Moved, {5, 0}),
                                        touchAt({600, 90}, TouchPhase::Began, {}, 1, 1)};
    };
    h().frames(1);
    EXPECT_EQ(Input_Manager::DeltaMove_value, (Vec2{0, 0}));
    EXPECT_EQ(Input_Manager::Zoom_Center, (Vec2{370, 90}));
}

// ---------------------------------------------------------------- drag

TEST_F(ViewControl, DragTurnsTheCameraWithTheFinger) {
    // The rows share one scale, 0.06 degrees per pixel: 200 pixels give 12 degrees and 50 give 3.
    struct Case {
        Vec2 by;    // finger movement, pixels
        float yaw;  // expected turn, degrees
        float pitch;
    };
    // Dragging right turns the view left, dragging up tilts it down.
    const Case cases[] = {{{200, 0}, -12, 0}, {{-100, 0}, 6, 0}, {{0, 100}, 0, 6}, {{0, -50}, 0, -3}};
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.by.x) + "," + std::to_string(c.by.y));
        // The camera keeps its turn from one case to the next, so each is measured from where the
        // last one ended.
        const engine::Vec3 before = euler();
        h().drag({960, 540}, Vec2{960, 540} + c.by, 0.3f);
        EXPECT_NEAR(wrap(euler().y - before.y), c.yaw, 0.01f);
        EXPECT_NEAR(wrap(euler().x - before.x), c.pitch, 0.01f);
        EXPECT_TRUE(look_->waitGyroSnap);
    }
    // The four turns add up to a yaw of -6, which the shared angle must match. Both sides are
    // wrapped, since the same yaw may also be held as 354.
    EXPECT_NEAR(wrap(Data360Manager::xAngle), wrap(euler().y), 0.1f);
}

TEST_F(ViewControl, DragsThatDoNotTurnTheCamera) {
    load();
    // This one rotation serves all three checks, so a turn by any of the drags shows up.
    const Quat before = camera_->transform().rotation();
    // Starting on a button, even when the finger leaves it.
    h().drag({150, 150}, {600, 150}, 0.3f);
    EXPECT_LT(Quat::angle(before, camera_->transform().rotation()), 0.1f);
    // While the dial is held.
    Data360Manager::moletteRelease = false;
    h().drag({960, 540}, {1300, 540}, 0.3f);
    // Put back before the next drag, so that gearBuild alone is what stops it.
    Data360Manager::moletteRelease = true;
    EXPECT_LT(Quat::angle(before, camera_->transform().rotation()), 0.1f);
    // In the headset build the headset turns the camera.
    Data360Manager::gearBuild = true;
    h().drag({960, 540}, {1300, 540}, 0.3f);
    EXPECT_LT(Quat::angle(before, camera_->transform().rotation()), 0.1f);
}

// ---------------------------------------------------------------- pinch

TEST_F(ViewControl, PinchChangesTheFieldOfViewWithinItsLimits) {
    // At speed 4 the first pinch lands between the limits while the two long ones overshoot them.
    // The clamp then yields the limit itself, which is why exact comparison holds.
    load(4);
    h().pinch({960, 540}, 200, 500, 0.5f);
    const float narrowed = camera_->fieldOfView;
    EXPECT_LT(narrowed, 55);
    EXPECT_GT(narrowed, 20);
    h().pinch({960, 540}, 100, 1800, 0.5f);
    EXPECT_EQ(camera_->fieldOfView, PinchZoom::kMinFieldOfView);
    h().pinch({960, 540}, 1800, 100, 0.5f);
    EXPECT_EQ(camera_->fieldOfView, PinchZoom::kMaxFieldOfView);

    // With pinch zoom switched off two fingers do nothing.
    Input_Manager::instance->setZoom(false);
    // Spreading fingers would narrow the view, which now stands at its widest, so a zoom still at
    // work would show.
    h().pinch({960, 540}, 200, 900, 0.5f);
    EXPECT_EQ(Input_Manager::Zoom_value, 0);
    EXPECT_EQ(camera_->fieldOfView, PinchZoom::kMaxFieldOfView);
}

TEST_F(ViewControl, AFieldOfViewOutsideTheLimitsIsClampedWithoutAPinch) {
    load(4);
    struct Case {
        float set, want;
    };
    for (const Case c :
         {Case{90, PinchZoom::kMaxFieldOfView}, Case{5, PinchZoom::kMinFieldOfView}, Case{35, 35}}) {
        // 90 and 5 lie outside the limits and 35 inside, so the last row shows that a legal value
        // is left alone.
        camera_->fieldOfView = c.set;
        h().frames(3);
        EXPECT_EQ(Input_Manager::Zoom_value, 0);
        EXPECT_EQ(camera_->fieldOfView, c.want) << c.set;
    }
}

// ---------------------------------------------------------------- device

TEST_F(ViewControl, FirstFrameLoadsCardboardWithoutStereo) {
    load();
    // The history covers all of load()'s 0.3 seconds, so it also shows that neither step is
    // repeated on later frames.
    EXPECT_EQ(XR::history(), (std::vector<std::string>{"stereo off", "load cardboard"}));
    EXPECT_TRUE(look_->isGyroSupported);
}

TEST_F(ViewControl, TheGyroscopeIsOnWhileViewControlRuns) {
    load();
    EXPECT_TRUE(engine::Input::gyroEnabled());
    look_->setEnabled(false);
    h().frames(1);
    EXPECT_FALSE(engine::Input::gyroEnabled()) << "nobody follows the device: it may rest";
    look_->setEnabled(true);
    h().frames(1);
    EXPECT_TRUE(engine::Input::gyroEnabled());
}

TEST_F(ViewControl, CameraFollowsTheDeviceUntilADrag) {
    load();
    tracker().rotation = Quat::euler(0, 30, 0);
    h().frames(1);
    // The tracker jumps by 30 degrees at once, and the camera has to be there on the same frame,
    // without easing.
    EXPECT_LT(Quat::angle(camera_->transform().rotation(), Quat::euler(0, 30, 0)), 0.1f);
    EXPECT_TRUE(look_->turnedByDevice());
    EXPECT_TRUE(h().engine().wakeState().frameSoon);
    // Left alone, nothing turns: the loop may sleep.
    h().frames(1);
    EXPECT_FALSE(look_->turnedByDevice());
    EXPECT_FALSE(h().engine().wakeState().frameSoon);

    h().drag({960, 540}, {1160, 540}, 0.3f);
    const Quat dragged = camera_->transform().rotation();
    // A slow turn of the device leaves the dragged view alone.
    tracker().rotation = Quat::euler(0, 30 + 110.0f / 60, 0);
    // 110/60 degrees in one 60 Hz frame is a turn at 110 degrees per second. The 130 of the next
    // test does bring the camera back, so the threshold lies between the two.
    h().frames(1);
    EXPECT_LT(Quat::angle(camera_->transform().rotation(), dragged), 0.1f);
    EXPECT_TRUE(look_->waitGyroSnap);
    EXPECT_FALSE(look_->goToGyroOrientation);
}

TEST_F(ViewControl, AFastTurnSwingsTheCameraBackAt150DegreesPerSecond) {
    load();
    h().drag({960, 540}, {1460, 540}, 0.3f);       // 30° away from the device
    Quat device = Quat::euler(0, 130.0f / 60, 0);  // turned at 130°/s for one frame
    tracker().rotation = device;
    // Only this frame sees the device move. It stands still afterwards, so the swing has to carry
    // on without further fast turns.
    h().frames(1);
    EXPECT_FALSE(look_->waitGyroSnap);
    EXPECT_TRUE(look_->goToGyroOrientation);
    Quat previous = camera_->transform().rotation();
    int frames = 0;
    // The cap of 120 frames keeps a swing that never arrives from hanging the test; the frame
    // count below then fails.
    while (look_->goToGyroOrientation && frames < 120) {
        h().frames(1);
        const Quat now = camera_->transform().rotation();
        // The last step covers only what is left, so it may be shorter than 2.5 degrees and is not
        // measured.
        if (look_->goToGyroOrientation) {
            EXPECT_NEAR(Quat::angle(previous, now), 150.0f / 60, 0.05f);
        }
        EXPECT_TRUE(look_->turnedByDevice());
        EXPECT_TRUE(h().engine().wakeState().frameSoon);
        previous = now;
        ++frames;
    }
    // About 32° at 2.5° a frame, then the device drives again.
    EXPECT_GE(frames, 11);
    // The drag went one way and the device the other, so the gap is 30 + 130/60, about 32.2
    // degrees, or 13 steps.
    EXPECT_LE(frames, 14);
    h().frames(1);
    EXPECT_LT(Quat::angle(camera_->transform().rotation(), device), 0.1f);
}

// Does without load(), because the panorama's angle and the compass heading must be in place
// before the calibration runs.
TEST_F(ViewControl, CalibrationLinesTheDeviceUpWithNorthAndThePanorama) {
    ASSERT_TRUE(h().loadSceneText(std::string(kScene).replace(std::string(kScene).find("%ZOOM%"), 6, "0.1")));
    MouseLook::poiRotation = 90;  // the panorama's angle to north, read after the camera was created
    engine::Input::state().compassTrueHeading = 30;
    // The first frame creates the tracker; until then tracker_ is null and cannot be turned.
    h().frames(1);
    tracker_->rotation = Quat::euler(0, 10, 0);
    h().seconds(0.3f);
    auto* look = h().find("Camera")->getComponent<MouseLook>();
    // Device yaw 10 less heading 30 less panorama angle 90 gives -110. The camera's yaw is the
    // device's less this value: 10 + 110 = 120 at calibration, and 40 + 110 = 150 after the turn
    // below.
    EXPECT_NEAR(look->gyroInitialY, 10 - 30 - 90, 0.01f);
    EXPECT_EQ(look->pictoRotationValueInCalibration, 90);
    // Held as at calibration time, the camera looks toward north's heading
    // plus the panorama's angle to north.
    auto& cam = h().find("Camera")->transform();
    EXPECT_NEAR(cam.eulerAngles().y, 120, 0.05f);
    tracker_->rotation = Quat::euler(0, 40, 0);
    h().frames(1);
    EXPECT_NEAR(cam.eulerAngles().y, 150, 0.05f);
}
