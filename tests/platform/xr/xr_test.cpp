/*
 * Checks head tracking and stereo display through the static XR interface, with a harness
 * supplying the scene, the input and the frames. Loading a device by name gives XR a tracker,
 * centreEyeRotation() reads the head's attitude from it, and while stereo is on each frame applies
 * that rotation to the cameras. All of this is state shared by the whole process, so the fixture
 * resets it before and after each test.
 */
#include "platform/xr/xr.h"

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

using engine::Quat;
using engine::xr::XR;

namespace {

// Both resets run while the harness exists: h is built before the constructor's body and destroyed
// after the destructor's. XR state therefore never outlives a test.
class Xr : public ::testing::Test {
protected:
    Xr() { XR::reset(); }
    ~Xr() override { XR::reset(); }
    engine::testing::Harness h;
};

float angleBetween(Quat a, Quat b) { return Quat::angle(a, b); }

}  // namespace

TEST_F(Xr, CardboardFollowsTheGyroscopeAttitudeOfTheInput) {
    EXPECT_FALSE(XR::headTrackingAvailable());
    // Without a device the rotation is the identity, so callers can use it without asking first.
    EXPECT_EQ(angleBetween(XR::centreEyeRotation(), Quat::identity()), 0);

    ASSERT_TRUE(XR::loadDevice("cardboard"));
    EXPECT_EQ(XR::loadedDeviceName(), "cardboard");
    EXPECT_TRUE(XR::headTrackingAvailable());
    // Set by hand where a sensor would write it. The cardboard tracker takes its rotation from
    // here.
    engine::Input::state().gyroAttitude = Quat::euler(10, 40, 0);
    EXPECT_LT(angleBetween(XR::centreEyeRotation(), Quat::euler(10, 40, 0)), 0.1f);
    // Asking for the rotation switches the sensor on.
    EXPECT_TRUE(engine::Input::gyroEnabled());
}

TEST_F(Xr, AnUnknownDeviceIsRefusedAndTheLoadedOneStays) {
    ASSERT_TRUE(XR::loadDevice("cardboard"));
    // A failed load must not drop the device in use, so the name and the loaded state are checked
    // again afterwards.
    EXPECT_FALSE(XR::loadDevice("daydream"));
    EXPECT_TRUE(h.logged("xr: no head-tracking device named \"daydream\""));
    EXPECT_EQ(XR::loadedDeviceName(), "cardboard");
    EXPECT_TRUE(XR::deviceLoaded());

    // "None" counts as a successful load that leaves no device.
    EXPECT_TRUE(XR::loadDevice("None"));
    EXPECT_FALSE(XR::deviceLoaded());
    EXPECT_FALSE(XR::headTrackingAvailable());
}

TEST_F(Xr, UnloadingTheDeviceLetsTheGyroscopeRest) {
    ASSERT_TRUE(XR::loadDevice("cardboard"));
    // Called for its side effect: asking for the rotation switches the gyroscope on, so there is
    // something to switch off below.
    XR::centreEyeRotation();
    ASSERT_TRUE(engine::Input::gyroEnabled());
    EXPECT_TRUE(XR::loadDevice("None"));
    EXPECT_FALSE(engine::Input::gyroEnabled()) << "a desktop stops listening to its sensors";
}

TEST_F(Xr, TheInstalledFactoryMakesTheTracker) {
    // The factory passes ownership of this object to XR, so it may run only once: a second load
    // would give the same pointer to two owners. The raw pointer kept here stays usable as long as
    // XR holds the tracker.
    auto* fixed = new engine::xr::FixedHeadTracker;
    fixed->rotation = Quat::euler(0, 90, 0);
    XR::setTrackerFactory(
        [fixed](std::string_view) { return std::unique_ptr<engine::xr::HeadTracker>(fixed); });
    ASSERT_TRUE(XR::loadDevice("cardboard"));
    EXPECT_EQ(XR::tracker(), fixed);
    EXPECT_LT(angleBetween(XR::centreEyeRotation(), Quat::euler(0, 90, 0)), 0.1f);
    fixed->hasGyroscope = false;
    EXPECT_FALSE(XR::headTrackingAvailable());
}

TEST_F(Xr, StereoSwitchesTheCamerasAndHalvesTheEyeTexture) {
    auto* cam = engine::SceneObject::create("Camera")->addComponent<engine::Camera>();
    EXPECT_EQ(XR::eyeTextureSize(), (engine::xr::Size{1920, 1080}));
    XR::setStereoEnabled(true);
    EXPECT_TRUE(cam->stereo);
    // Each eye gets half the width, 1920 / 2 = 960, and the full height.
    EXPECT_EQ(XR::eyeTextureSize(), (engine::xr::Size{960, 1080}));
    XR::setStereoEnabled(false);
    EXPECT_FALSE(cam->stereo);
    // The history is compared as a whole, so a repeated or extra switch would show.
    EXPECT_EQ(XR::history(), (std::vector<std::string>{"stereo on", "stereo off"}));
}

// While stereo is on the head turns every camera, those of a scene loaded
// later too, and the screen is two eye images; off, the cameras are left
// where they are.
TEST_F(Xr, StereoCamerasFollowTheHeadAndTheScreenShowsTwoEyes) {
    auto* fixed = new engine::xr::FixedHeadTracker;
    fixed->rotation = Quat::euler(-20, 30, 0);
    XR::setTrackerFactory(
        [fixed](std::string_view) { return std::unique_ptr<engine::xr::HeadTracker>(fixed); });
    ASSERT_TRUE(XR::loadDevice("cardboard"));
    XR::setStereoEnabled(true);
    EXPECT_EQ(engine::Camera::screenEyes(), 2);
    EXPECT_EQ(engine::Camera::eyeScreenSize(), (engine::Vec2{960, 1080}));
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Later"><object name="Cam"><Camera/></object></scene>)"));
    auto* cam = h.find("Cam")->getComponent<engine::Camera>();
    // A camera loaded after the switch is not stereo at once. The next frame finds it and turns
    // stereo on.
    EXPECT_FALSE(cam->stereo);
    h.frames(1);
    EXPECT_TRUE(cam->stereo);
    EXPECT_LT(angleBetween(cam->transform().rotation(), fixed->rotation), 0.1f);
    EXPECT_EQ(cam->imageSize(), (engine::Vec2{960, 1080}));
    fixed->rotation = Quat::euler(10, -45, 0);
    h.frames(1);
    EXPECT_LT(angleBetween(cam->transform().rotation(), fixed->rotation), 0.1f);

    XR::setStereoEnabled(false);
    EXPECT_EQ(engine::Camera::screenEyes(), 1);
    // The head moves after stereo is off and a frame runs, so a camera still following it would
    // turn to the identity. It must keep the last rotation it got, (10, -45, 0).
    fixed->rotation = Quat::identity();
    h.frames(1);
    EXPECT_FALSE(cam->stereo);
    EXPECT_LT(angleBetween(cam->transform().rotation(), Quat::euler(10, -45, 0)), 0.1f);
}
