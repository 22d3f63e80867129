// The gaze pointer: the 3-second dwell in frame time, the ring, the reset when
// the gaze leaves, the hand-over from one picto to the next, the picto whose
// commentary plays and the open panel, and what fires (the legacy player's
// Play(), the picto's tap, the cool-down).
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "headset/pointer_manager.h"
#include "headset/register_headset_types.h"
#include "panorama/picto.h"
#include "panorama/picto_manager_old.h"
#include "platform/assets/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"
#include "platform/xr/xr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picto that counts the taps it gets.
class CountingPicto : public Kovra::Picto {
public:
    int taps = 0;
    void init() override {}
    void onTap(engine::PointerEvent&) override { ++taps; }
};

constexpr float kFrame = 1.0f / 60;

class GazeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bToggles_ = 0;
        engine::testing::Harness::Options o;
        harness_ = std::make_unique<engine::testing::Harness>(o);
        registerHeadsetTypes();
        ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="S">
          <object name="Managers"><TagManager/><Data360Manager/></object>
          <object name="Main Camera"><Camera/><AudioSource/></object>
          <object name="Canvas" id="canvas">
            <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
            <RectTransform anchorMin="0 0" anchorMax="1 1"/>
            <PointerManager loaderImage="#ring"/>
            <object name="A"><RectTransform sizeDelta="200 200"/><Image/></object>
            <object name="B"><RectTransform sizeDelta="200 200"/><Image/></object>
            <object name="Wall"><RectTransform sizeDelta="200 200"/><Image/></object>
            <object name="Ring" id="ring">
              <RectTransform sizeDelta="50 50"/><Image type="filled" fillAmount="0" raycastTarget="false"/>
            </object>
          </object>
        </scene>)"));
        a_ = find("Canvas/A")->addComponent<CountingPicto>();
        player_ = find("Canvas/B")->addComponent<PictoManagerOld>();
        player_->PictoType = PictoManagerOld::Type::EPOQUE_TRANSITION;  // Play() toggles switchAngle
        ring_ = find("Canvas/Ring")->getComponent<engine::Image>();
        look(nullptr);
        harness_->frames(2);
    }
    void TearDown() override {
        harness_.reset();
        engine::xr::XR::reset();
    }

    engine::SceneObject* find(const std::string& path) { return engine::testing::findPath(path); }
    // Puts one object under the middle of the screen, the others aside.
    void look(const char* name) {
        float x = 400;
        for (const char* n : {"A", "B", "Wall"}) {
            auto* rt = find(std::string("Canvas/") + n)->rectTransform();
            rt->anchoredPosition =
                (name && std::string(name) == n) ? engine::Vec2{0, 0} : engine::Vec2{x, 300};
            x += 300;
        }
    }
    int firedB() const { return bToggles_; }
    // Frames of gaze on `name` (null: nothing), counting B's Play() calls.
    void gaze(const char* name, int frames) {
        look(name);
        for (int i = 0; i < frames; ++i) {
            const bool before = LegacyPlayer::switchAngle;
            harness_->frames(1);
            if (LegacyPlayer::switchAngle != before) ++bToggles_;
        }
    }
    PointerManager* pointer() { return find("Canvas")->getComponent<PointerManager>(); }

    std::unique_ptr<engine::testing::Harness> harness_;
    CountingPicto* a_ = nullptr;
    PictoManagerOld* player_ = nullptr;
    engine::Image* ring_ = nullptr;
    int bToggles_ = 0;
};

// Frames at 60 Hz: 3 s of gaze fire on the 180th frame (one more when the
// sum of the frame times falls just short of 3).
constexpr int k3s = 181;

struct DwellCase {
    const char* name;
    std::vector<std::pair<const char*, int>> steps;  // what is looked at, for how many frames
    int tapsOnA;
    int playsOfB;
};

TEST_F(GazeTest, DwellFiresAfterThreeSecondsOfContinuousGazeInFrameTime) {
    const DwellCase cases[] = {
        {"3 s on a picto fire it once", {{"A", k3s}}, 1, 0},
        {"2.9 s do not", {{"A", 174}}, 0, 0},
        {"2.9 s, one frame away, 2.9 s: the dwell restarts", {{"A", 174}, {nullptr, 1}, {"A", 174}}, 0, 0},
        {"the same, then the rest of a full 3 s", {{"A", 174}, {nullptr, 1}, {"A", k3s}}, 1, 0},
        {"an element that is no picto resets too", {{"A", 174}, {"Wall", 1}, {"A", 174}}, 0, 0},
        {"straight from one picto to another: the second fires", {{"A", 120}, {"B", 61}}, 0, 1},
        {"the legacy player's Play()", {{"B", k3s}}, 0, 1},
        {"6 s fire twice: the count starts again", {{"A", 2 * k3s}}, 2, 0},
    };
    for (const DwellCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& [target, frames] : c.steps) gaze(target, frames);
        EXPECT_EQ(a_->taps, c.tapsOnA);
        EXPECT_EQ(firedB(), c.playsOfB);
    }
}

TEST_F(GazeTest, RingIsFullOnArrivalEmptiesWithTheDwellAndIsEmptyAwayOrAfterFiring) {
    gaze("A", 1);
    EXPECT_NEAR(ring_->fillAmount, (3 - kFrame) / 3, 1e-3);
    EXPECT_TRUE(pointer()->hittingPicto());
    EXPECT_EQ(pointer()->gazedPicto(), find("Canvas/A"));
    gaze("A", 89);
    EXPECT_NEAR(ring_->fillAmount, 0.5f, 0.01f);
    gaze(nullptr, 1);
    EXPECT_EQ(ring_->fillAmount, 0);
    EXPECT_EQ(PointerManager::time, PointerManager::kDwell);
    EXPECT_FALSE(pointer()->hittingPicto());
    gaze("A", k3s);
    EXPECT_EQ(a_->taps, 1);
    EXPECT_TRUE(LegacyPlayer::disablePicto) << "firing starts the players' cool-down";
    gaze("A", 1);
    EXPECT_GT(ring_->fillAmount, 0.98f) << "full again: the next dwell has begun";
}

// A legacy player's cool-down ends 2 s after the gaze fired.
TEST_F(GazeTest, CoolDownSetByFiringEndsAfterTwoSeconds) {
    gaze("B", k3s);
    ASSERT_TRUE(LegacyPlayer::disablePicto);
    gaze(nullptr, 110);
    EXPECT_TRUE(LegacyPlayer::disablePicto);
    gaze(nullptr, 15);
    EXPECT_FALSE(LegacyPlayer::disablePicto);
}

// Looking at the picto of the commentary that plays, or at anything while a
// media panel shows, leaves the ring as it is and fires nothing.
TEST_F(GazeTest, CommentaryPictoAndOpenPanelHoldTheDwell) {
    auto commentary = std::make_shared<Media>();
    commentary->audioName = "porte";
    player_->PictoType = PictoManagerOld::Type::EPOQUE_TRANSITION;
    player_->pictoMedia = commentary;
    auto* source = find("Main Camera")->getComponent<engine::AudioSource>();
    source->setClip(
        std::make_shared<engine::AudioClip>("porte", std::vector<float>(48000 * 20, 0.1f), 1, 48000));
    source->play();
    ASSERT_TRUE(source->isPlaying());
    LegacyPlayer::currentPlayingMedia = commentary;

    gaze("B", 2 * k3s);
    EXPECT_EQ(firedB(), 0) << "the playing commentary's own picto";
    EXPECT_EQ(PointerManager::time, PointerManager::kDwell);

    gaze("A", 60);  // another picto counts as usual
    EXPECT_NEAR(ring_->fillAmount, 2.0f / 3, 0.01f);
    LegacyPlayer::isPanelVisible = true;
    gaze("A", 2 * k3s);
    EXPECT_EQ(a_->taps, 0) << "a panel shows";
    EXPECT_NEAR(ring_->fillAmount, 2.0f / 3, 0.01f) << "the ring keeps its state";
    LegacyPlayer::isPanelVisible = false;

    // Another commentary than the one playing: the player's picto counts.
    auto other = std::make_shared<Media>();
    other->audioName = "tour";
    LegacyPlayer::currentPlayingMedia = other;
    gaze("B", k3s);
    EXPECT_EQ(firedB(), 1);
}

// In the headset build the gaze is the middle of one eye's picture.
TEST_F(GazeTest, HeadsetGazeIsTheCentreOfTheEyeTexture) {
    EXPECT_EQ(PointerManager::gazePoint(), (engine::Vec2{960, 540}));
    Data360Manager::gearBuild = true;
    engine::xr::XR::setStereoEnabled(true);
    EXPECT_EQ(PointerManager::gazePoint(), (engine::Vec2{480, 540}));
    // The overlay is laid out over one eye: A in its middle is under the gaze.
    gaze("A", k3s);
    EXPECT_EQ(a_->taps, 1);
}

}  // namespace
