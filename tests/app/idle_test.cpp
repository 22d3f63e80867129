// What moves by itself asks the engine for frames, so that a sleeping desktop
// loop never stops anything midway: an animator's clip, a transition waiting
// for its exit time, a fade, a list coasting to rest. Once it has arrived, the
// engine needs no frame any more and the guide may sleep.
#include "app/app.h"

#include "core/show_hide.h"
#include "core/tag_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wake.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::testing::Harness;

// Frames, from now, during which the engine keeps asking for the next one.
int framesAwake(Harness& h, int limit = 600) {
    h.engine().wakeState();
    int n = 0;
    while (n < limit) {
        h.frames(1);
        if (!h.engine().wakeState().frameSoon) return n;
        ++n;
    }
    return n;
}

const char* kController = R"(<animator default="Hidden">
  <state name="Hidden"><clip><track path="" property="alpha"><key time="0" value="0"/></track></clip></state>
  <state name="Shown">
    <clip duration="0.5"><track path="" property="alpha"><key time="0" value="0"/><key time="0.5" value="1"/></track></clip>
  </state>
  <state name="Wait"/>
  <state name="Later">
    <clip duration="0.5"><track path="" property="alpha"><key time="0" value="0.5"/><key time="0.5" value="0.6"/></track></clip>
  </state>
  <transition from="any" to="Shown" trigger="Show"/>
  <transition from="any" to="Later" trigger="Later"/>
  <transition from="Later" to="Wait" exitTime="2"/>
</animator>)";

class Idle : public ::testing::Test {
protected:
    void SetUp() override { vestige::registerAllTypes(); }
    Harness h;
};

TEST_F(Idle, AnAnimatorAsksForFramesUntilItsClipHasPlayed) {
    auto* o = engine::SceneObject::createUI("Panel");
    auto* image = o->addComponent<engine::Image>();
    auto* a = o->addComponent<engine::Animator>();
    a->setController(engine::AnimatorController::parse(kController, "test.animator.xml"));
    h.frames(3);
    EXPECT_EQ(framesAwake(h), 0);

    a->setTrigger("Show");
    const int awake = framesAwake(h);
    EXPECT_GE(awake, 29);  // half a second at 60 Hz
    EXPECT_LE(awake, 32);
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

TEST_F(Idle, ATransitionWaitingForItsExitTimeKeepsFramesComing) {
    auto* o = engine::SceneObject::createUI("Panel");
    o->addComponent<engine::Image>();
    auto* a = o->addComponent<engine::Animator>();
    a->setController(engine::AnimatorController::parse(kController, "test.animator.xml"));
    h.frames(3);
    a->setTrigger("Later");
    // The clip plays half a second, the exit time is two clip lengths: a
    // second in all, then the animator rests in Wait.
    const int awake = framesAwake(h);
    EXPECT_GE(awake, 59);
    EXPECT_LE(awake, 63);
    EXPECT_EQ(a->currentStateName(), "Wait");
}

TEST_F(Idle, AFadeAsksForFramesUntilItIsDone) {
    auto* store = engine::SceneObject::create("Tags")->addComponent<Kovra::TagManager>();
    auto* o = engine::SceneObject::createUI("Badge");
    auto* image = o->addComponent<engine::Image>();
    auto* fade = o->addComponent<showHide>();
    fade->tags = "EN";
    fade->duration = 1;
    h.frames(3);
    EXPECT_EQ(framesAwake(h), 0);

    store->AddTag("langue", "EN");
    const int awake = framesAwake(h);
    EXPECT_GE(awake, 59);
    EXPECT_LE(awake, 63);
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

}  // namespace
