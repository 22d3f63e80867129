// A panorama left alone needs no frames: entered from the map, the demo's
// panoramas settle within a few frames and then ask the engine for nothing, so
// a desktop loop (or a tablet) sleeps. Turning the view or the dial asks for
// frames while it moves, and the guide settles again once it has stopped.
#include "app/app.h"

#include "core/data360_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/event_system.h"
#include "platform/xr/xr.h"

#include "content_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vec2;
using engine::testing::Harness;

// A demo panorama entered as a visitor does: home screen, map, POI button.
class Panorama : public ::testing::Test {
protected:
    // The first second: the entry's own frames, and the one in which view
    // control lines the head tracking up with the panorama (0.2 s in).
    static constexpr int kSettleFrames = 60;
    static constexpr int kSettleAwake = 12;

    void enter(int poi) {
        vestige::registerAllTypes();
        engine::xr::XR::reset();
        h_ = vestige::testing::demoHarness();
        ASSERT_TRUE(h_->loadScene("SCENE_ACCUEIL"));
        h_->frames(3);
        if (poi == 3) {
            // The guided visit's map shows the keep from the start; the
            // playful one opens it with the courtyard's number lock.
            ASSERT_TRUE(h_->tap("Canvas/Accueil/Langues/FR"));
            h_->frames(30);
            ASSERT_TRUE(h_->tap("Canvas/ChoixMode/Guide"));
        } else {
            ASSERT_TRUE(h_->tap("Canvas/Navigation/Plan"));
        }
        h_->frames(3);
        ASSERT_TRUE(h_->tap("MapCanvas/MapFrame/Buttons/POI" + std::to_string(poi)));
        h_->frames(4);
        ASSERT_EQ(h_->engine().activeSceneName(), "Pano360");
        h_->engine().wakeState();  // what the entry asked for so far
    }
    void TearDown() override {
        h_.reset();
        engine::xr::XR::reset();
    }

    bool frameSoon() { return h_->engine().wakeState().frameSoon; }
    // Frames run until one after which the engine needs no next frame (limit + 1
    // if it never stops asking).
    int framesUntilAsleep(int limit) {
        for (int n = 1; n <= limit; ++n) {
            h_->frames(1);
            if (!frameSoon()) return n;
        }
        return limit + 1;
    }
    // Frames, of `n`, in which the engine asked for the next one.
    int awakeFrames(int n) {
        int awake = 0;
        for (int i = 0; i < n; ++i) {
            h_->frames(1);
            if (frameSoon()) ++awake;
        }
        return awake;
    }
    // Plays the queued gesture frame by frame; the frames in which the engine
    // asked for the next one.
    int awakeDuringGesture(int& frames) {
        int awake = 0;
        frames = 0;
        while (!h_->input().idle() && frames < 10000) {
            h_->frames(1);
            ++frames;
            if (frameSoon()) ++awake;
        }
        return awake;
    }
    engine::Quat cameraRotation() const { return Data360Manager::instance->mainCam->transform().rotation(); }
    // Screen point of the dial's knob at an angle (its centre and radius in the
    // demo's panorama scene, 1920×1080).
    static Vec2 knobAt(float degrees) {
        const float a = degrees * engine::kDeg2Rad;
        return Vec2{1630, 330} + Vec2{-std::sin(a), -std::cos(a)} * Data360Manager::distance;
    }

    std::unique_ptr<Harness> h_;
};

// POI1 has one period (no dial), POI3 three.
class PanoramaAtRest : public Panorama, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { enter(GetParam()); }
};

// The keep (POI3): three periods on the dial.
class DialAtRest : public Panorama {
protected:
    void SetUp() override { enter(3); }
};

TEST_P(PanoramaAtRest, SettlesWithinAFewFramesAndStaysAsleep) {
    EXPECT_LE(awakeFrames(kSettleFrames), kSettleAwake);
    // Ten seconds untouched (the statistics uploader's timer fires meanwhile).
    EXPECT_EQ(awakeFrames(600), 0);
}

TEST_P(PanoramaAtRest, ADragOfTheViewAsksForFramesAndSettlesAfterIt) {
    ASSERT_LE(awakeFrames(kSettleFrames), kSettleAwake);
    const engine::Quat before = cameraRotation();
    // Low on the left: clear of the dial and of the picto ahead of the viewer.
    h_->input().drag({700, 800}, {300, 800}, 30);
    int frames = 0;
    const int awake = awakeDuringGesture(frames);
    EXPECT_GE(awake, frames - 4) << "the turning view asks for its frames";
    EXPECT_GT(engine::Quat::angle(before, cameraRotation()), 5) << "the view turned";
    EXPECT_LE(framesUntilAsleep(5), 5);
    EXPECT_EQ(awakeFrames(300), 0);
}

TEST_F(DialAtRest, ATurnAsksForFramesAndTheKnobComesToRestOnAPeriod) {
    ASSERT_LE(awakeFrames(kSettleFrames), kSettleAwake);
    ASSERT_EQ(Data360Manager::moletteAngle, 150);
    // Down round the circle into the second period's snapping zone and let go:
    // the knob snaps to the period.
    h_->input().drag(knobAt(150), knobAt(97), 40);
    int frames = 0;
    const int awake = awakeDuringGesture(frames);
    EXPECT_GE(awake, frames - 4) << "the moving knob asks for its frames";
    EXPECT_LE(framesUntilAsleep(240), 240) << "the snap ends";
    EXPECT_EQ(Data360Manager::moletteAngle, 90);
    EXPECT_EQ(MoletteManager::currentEpoque, 2);
    EXPECT_EQ(awakeFrames(300), 0);
}

TEST_F(DialAtRest, APeriodButtonGlidesTheKnobThereAndItRestsWhileTheButtonStaysSelected) {
    ASSERT_LE(awakeFrames(kSettleFrames), kSettleAwake);
    engine::SceneObject* last = nullptr;
    for (const auto& b : h_->find("Canvas/Molette/Epoques")->children())
        if (b->getComponent<EpoqueId>()->epoqueId == 3) last = b.get();
    ASSERT_NE(last, nullptr);
    const auto at = Harness::screenPointOf()(*last);
    ASSERT_TRUE(at);
    h_->tap(*at);
    EXPECT_GE(awakeFrames(30), 29) << "the gliding knob asks for its frames";
    EXPECT_LE(framesUntilAsleep(240), 240) << "the glide ends";
    EXPECT_EQ(Data360Manager::moletteAngle, 30);
    EXPECT_EQ(engine::EventSystem::currentSelected(), last);
    EXPECT_EQ(awakeFrames(300), 0);
}

INSTANTIATE_TEST_SUITE_P(DemoPanoramas, PanoramaAtRest, ::testing::Values(1, 3),
                         [](const auto& info) { return "POI" + std::to_string(info.param); });

}  // namespace
