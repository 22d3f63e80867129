// The period indicators of the headset: the one that turns with the head
// (the 360° wrap of the yaw) and the one that fades in when looking up.
#include "core/data360_manager.h"
#include "headset/register_headset_types.h"
#include "headset/vr_epoque_indicator.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::Quat;
using engine::Vec3;

class IndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>(engine::testing::Harness::Options{});
        registerHeadsetTypes();
        ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="SCENE_360_VR">
          <object name="Main Camera"><Camera/></object>
          <object name="Indicator"><VREpoqueIndicator/></object>
          <object name="Up"><CanvasGroup alpha="0.5"/><VRepoqueIndicator/></object>
        </scene>)"));
        camera_ = &engine::testing::findPath("Main Camera")->transform();
        indicator_ = &engine::testing::findPath("Indicator")->transform();
        group_ = engine::testing::findPath("Up")->getComponent<engine::CanvasGroup>();
    }
    void TearDown() override { harness_.reset(); }

    std::unique_ptr<engine::testing::Harness> harness_;
    engine::Transform* camera_ = nullptr;
    engine::Transform* indicator_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
};

float bearingOf(Vec3 p) { return std::atan2(p.x, p.z) * engine::kRad2Deg; }

// The indicator keeps its bearing to the face: a turn across north (350° to
// 10°) is a turn of -340°, the same place as +20°.
TEST_F(IndicatorTest, TurnsWithTheHeadAcrossTheWrap) {
    struct Case {
        float fromYaw, toYaw, turn;
    };
    for (const Case& c : {Case{0, 340, 340}, Case{350, 10, -340}, Case{10, 355, 345}, Case{0, 10, 10}}) {
        SCOPED_TRACE(std::to_string(c.fromYaw) + " to " + std::to_string(c.toYaw));
        TearDown();
        SetUp();
        camera_->setPosition({1, 0, 0});
        camera_->setRotation(Quat::euler(0, c.fromYaw, 0));
        indicator_->setPosition(camera_->position() + Quat::euler(0, c.fromYaw, 0) * Vec3{0, -1, 5});
        harness_->frames(1);  // the first frame lines it up with the yaw it finds
        indicator_->setPosition(camera_->position() + Quat::euler(0, c.fromYaw, 0) * Vec3{0, -1, 5});
        camera_->setRotation(Quat::euler(0, c.toYaw, 0));
        harness_->frames(1);
        auto* ind = engine::testing::findPath("Indicator")->getComponent<VREpoqueIndicator>();
        EXPECT_NEAR(ind->lastTurn(), c.turn, 0.01f);
        // Still straight ahead of the face, at the same distance and height.
        const Vec3 rel = indicator_->position() - camera_->position();
        const float off = std::remainder(bearingOf(rel) - c.toYaw, 360.0f);
        EXPECT_NEAR(off, 0, 0.05f);
        EXPECT_NEAR(rel.y, -1, 1e-3);
        EXPECT_NEAR(std::hypot(rel.x, rel.z), 5, 1e-3);
    }
}

TEST_F(IndicatorTest, OpacityFollowsHowFarTheViewerLooksUp) {
    struct Case {
        float pitch, opacity;
    };
    for (const Case& c : {Case{340, 0.667f}, Case{10, 0}, Case{355, 0}, Case{335, 1}, Case{300, 1}}) {
        SCOPED_TRACE(c.pitch);
        Data360Manager::gearBuild = true;
        camera_->setLocalEulerAngles({c.pitch, 0, 0});
        harness_->frames(2);
        EXPECT_NEAR(group_->alpha(), c.opacity, 0.01f);
    }
    EXPECT_NEAR(VRepoqueIndicator::opacityFor(355), -1.0f / 3, 1e-4) << "negative, shown as 0";
}

TEST_F(IndicatorTest, UpIndicatorIsLeftAloneOutsideTheHeadsetBuild) {
    camera_->setLocalEulerAngles({330, 0, 0});
    harness_->frames(3);
    EXPECT_EQ(group_->alpha(), 0.5f);
}

}  // namespace
