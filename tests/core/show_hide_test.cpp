/*
 * Checks the components that show, fade or hide parts of the interface, mostly in answer to tags
 * in the store. A test loads a small scene from text, changes a tag or an object, runs a number of
 * frames and reads the resulting opacity and pointer settings. Time advances by 1/60 s per frame,
 * so the frame counts are durations: 18 frames make up the default fade of 0.3 s. Frames must run
 * between a change and its check, because fades progress frame by frame.
 */
#include "core_test_support.h"

#include "core/hide_while_panel_shown.h"
#include "core/show_hide.h"
#include "core/ui_switches.h"
#include "platform/engine/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "temp_dir.h"

#include <functional>
#include <vector>

using coretest::CoreTest;

namespace {

class ShowHide : public CoreTest {
protected:
    // Builds a scene with a tag store and one panel. The fields become attributes of showHide, and
    // extra replaces the default Image when a test needs other graphics. One frame has run on
    // return, so the starting opacity is already settled.
    showHide* load(const std::string& fields, const std::string& extra = "<Image/>") {
        h().loadSceneText(R"(<scene name="Fade">
          <object name="Tags"><TagManager/></object>
          <object name="Panel">)" +
                          extra + "<showHide " + fields + R"(/></object>
        </scene>)");
        h().frames(1);
        return h().find("Panel")->getComponent<showHide>();
    }
    // Dereferences without a check, so it is usable just with scenes whose Panel has an Image, not
    // after a load whose extra leaves it out.
    engine::Image& image() { return *h().find("Panel")->getComponent<engine::Image>(); }
};

// A content folder with the loader's video, for the whole program.
const vestige::testing::TempDir& videoFolder() {
    static const vestige::testing::TempDir dir;
    // The comma expression makes writeFile run inside the initialiser of a static, hence once per
    // program, and gives the variable the value true. The cast to void keeps the compiler from
    // reporting it as unused.
    static const bool written =
        (vestige::testing::writeFile(dir.file("v.mp4"), "not decoded headless"), true);
    (void)written;
    return dir;
}

class HideLoaderTest : public CoreTest {
protected:
    // Static for use in the constructor's initialiser list, before the base class exists.
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.contentDir = videoFolder().path();
        return o;
    }
    HideLoaderTest() : CoreTest(options()) {}
};

}  // namespace

TEST_F(ShowHide, FadesInOverItsDurationWhenAValueAppearsAndOutWhenItGoes) {
    load(R"(tags="diapoOpen")");
    EXPECT_EQ(image().color.a, 0);
    store().AddTag("diapoState", "diapoOpen");
    h().frames(9);  // 0.15 s at 60 Hz: half way
    EXPECT_NEAR(image().color.a, 0.5f, 0.02f);
    EXPECT_FALSE(image().raycastTarget) << "not a pointer target until fully shown";
    h().frames(9);
    EXPECT_FLOAT_EQ(image().color.a, 1);
    EXPECT_TRUE(image().raycastTarget);

    // A new value under the same key replaces diapoOpen, so the watched value is gone. The pointer
    // target is given up on the first frame of the fade, not at its end.
    store().AddTag("diapoState", "diapoClosed");
    h().frames(1);
    EXPECT_FALSE(image().raycastTarget);
    h().frames(18);
    EXPECT_FLOAT_EQ(image().color.a, 0);

    store().AddTag("diapoState", "diapoOpen");
    h().frames(18);
    // Removal by key refreshes the key's watchers only: the panel, which
    // watches the value, stays as it was.
    store().RemoveTagWithKey("diapoState");
    h().frames(18);
    EXPECT_FLOAT_EQ(image().color.a, 1);
    // Adding and removing by value does refresh the panel, unlike the removal by key above, and so
    // it fades out at last.
    store().AddTag("diapoOpen");
    store().RemoveTag("diapoOpen");
    h().frames(18);
    EXPECT_FLOAT_EQ(image().color.a, 0);
}

TEST_F(ShowHide, KeysDoNotCount) {
    // Here the panel watches the key instead of the value. Thirty frames are well over the 18 of a
    // full fade, so an opacity of 0 means that none was started.
    load(R"(tags="diapoState")");
    store().AddTag("diapoState", "diapoOpen");
    h().frames(30);
    EXPECT_EQ(image().color.a, 0);
}

TEST_F(ShowHide, InvertedWithTagPresentStartsTransparentAndFadesInWhenItGoes) {
    // A fresh store already holds FR, and inversion makes that a reason to hide. Setting langue to
    // EN replaces FR, and the fade in begins.
    load(R"(tags="FR" invert="true")");
    EXPECT_EQ(image().color.a, 0);
    store().AddTag("langue", "EN");
    h().frames(9);
    EXPECT_NEAR(image().color.a, 0.5f, 0.02f);
}

TEST_F(ShowHide, ShownFromTheStartFadesOutOverItsFullDuration) {
    load(R"(tags="FR")");
    // Fully opaque after a single frame: the starting state is applied directly instead of being
    // faded in.
    EXPECT_EQ(image().color.a, 1);
    store().AddTag("langue", "EN");
    h().frames(9);
    EXPECT_NEAR(image().color.a, 0.5f, 0.02f);
}

TEST_F(ShowHide, RefreshMidFadeReversesFromTheCurrentProgress) {
    load(R"(tags="diapoOpen" duration="1")");
    store().AddTag("diapoState", "diapoOpen");
    h().frames(30);
    const float mid = image().color.a;
    EXPECT_NEAR(mid, 0.5f, 0.02f);
    store().RemoveTag("diapoOpen");
    h().frames(15);
    // Fifteen frames of a one-second fade are 0.25, so the opacity falls from about 0.5 to 0.25. A
    // fade out restarted from full opacity would stand at 0.75.
    EXPECT_NEAR(image().color.a, mid - 0.25f, 0.02f);
}

TEST_F(ShowHide, GroupAndTextFadeAndTheGroupBlocksOnlyWhenOpaque) {
    // The text starts with an alpha of 1 and a green of 0.4, which shows that fading rewrites the
    // alpha and keeps the colour.
    load(R"(tags="diapoOpen")", R"(<CanvasGroup/><Text color="0.2 0.4 0.6 1"/>)");
    auto* group = h().find("Panel")->getComponent<engine::CanvasGroup>();
    auto* text = h().find("Panel")->getComponent<engine::Text>();
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts);
    store().AddTag("diapoState", "diapoOpen");
    h().frames(18);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(text->color.a, 1);
    EXPECT_FLOAT_EQ(text->color.g, 0.4f) << "other channels stay";
}

TEST_F(ShowHide, WithoutRaycastRuleThePointerTargetIsLeftAlone) {
    load(R"(tags="diapoOpen" disableRaycast="false")");
    // The panel is transparent at this point, since diapoOpen is absent, and would have lost its
    // pointer target under the default rule.
    EXPECT_TRUE(image().raycastTarget);
}

TEST_F(ShowHide, DisableUIRemovesItsObjectAfterTheDelay) {
    h().loadSceneText(
        R"(<scene name="Splash"><object name="Splash"><DisableUI timeToWaitBeforeDisable="0.5"/></object></scene>)");
    // 0.4 s is short of the 0.5 s delay; with the next 0.2 s the total of 0.6 s is past it.
    h().seconds(0.4f);
    EXPECT_NE(h().find("Splash"), nullptr);
    h().seconds(0.2f);
    EXPECT_EQ(h().find("Splash"), nullptr);
}

TEST_F(HideLoaderTest, HidesChildImagesWhileLookingAtThePlayingVideo) {
    h().loadSceneText(R"(<scene name="Video">
      <object name="Camera"><Camera/><VideoPlayer path="v.mp4" playOnEnable="true" loop="true"/></object>
      <object name="Loader"><HideLoader xRangeToHide="20 340" yRangeTohide="90 270"/>
        <object name="Ring"><Image/></object>
      </object>
    </scene>)");
    auto* camera = h().find("Camera");
    auto* ring = h().find("Loader/Ring")->getComponent<engine::Image>();
    struct Case {
        engine::Vec3 euler;
        bool hidden;
    };
    // The x range runs from 340 through 0 to 20, so 10 and 350 lie inside and 30 outside. The y
    // range is the plain one from 90 to 270: 100 and 200 are inside, 80 and 280 outside. Both
    // angles have to be inside for the ring to hide.
    const Case cases[] = {{{0, 180, 0}, true},   {{10, 100, 0}, true}, {{350, 200, 0}, true},
                          {{30, 180, 0}, false}, {{0, 80, 0}, false},  {{0, 280, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.euler.x) + "," + std::to_string(c.euler.y));
        camera->transform().setLocalEulerAngles(c.euler);
        h().frames(1);
        EXPECT_EQ(ring->enabled(), !c.hidden);
    }
    // The camera returns to the direction of the first hidden case, so the ring can reappear for
    // no other reason than the paused video.
    camera->getComponent<engine::VideoPlayer>()->pause();
    camera->transform().setLocalEulerAngles({0, 180, 0});
    h().frames(1);
    EXPECT_TRUE(ring->enabled());
}

TEST_F(ShowHide, ActiveDesactiveFlipsEachText) {
    h().loadSceneText(R"(<scene name="Texts">
      <object name="Button"><ActiveDesactive><texts><item>#a</item><item>#b</item></texts></ActiveDesactive></object>
      <object name="A" id="a"><Text/></object>
      <object name="B" id="b"><Text enabled="false"/></object>
    </scene>)");
    // Each text is flipped from its own state, so one call turns A off and B on instead of giving
    // both the same value.
    h().find("Button")->getComponent<ActiveDesactive>()->changeVisibility();
    EXPECT_FALSE(h().find("A")->getComponent<engine::Text>()->enabled());
    EXPECT_TRUE(h().find("B")->getComponent<engine::Text>()->enabled());
}

// A side button beside two panels: one opened by the animator or a command
// (active), one that fades in with its tag (canvas group alpha), and the tag
// of an open 3D model. The button steps aside, and takes no taps, while any of
// them is open, and comes back when the last one closes; its own fade (the
// showHide of the playful visit) keeps its alpha.
TEST_F(ShowHide, ASideButtonStepsAsideWhileAPanelIsOpen) {
    h().loadSceneText(R"(<scene name="Pano">
      <object name="Tags" id="tags"><TagManager/><AddTags/></object>
      <object name="EventSystem"><EventSystem/></object>
      <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="200 100"/>
        <RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Quiz" id="quiz" active="false"><RectTransform/><Image/></object>
        <object name="Lock" id="lock"><RectTransform/><CanvasGroup alpha="0"/><Image/></object>
        <object name="Button">
          <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="20 20" sizeDelta="30 30"/>
          <CanvasGroup alpha="0"/>
          <showHide tags="ludique" duration="0"/>
          <Image/>
          <Button><onClick><call target="#tags" method="AddTags.Add" arg="tapped"/></onClick></Button>
          <HideWhilePanelShown tags="objetOpen"><panels><item>#quiz</item><item>#lock</item></panels></HideWhilePanelShown>
        </object>
      </object>
    </scene>)");
    h().frames(2);
    engine::SceneObject* button = h().find("Canvas/Button");
    auto* side = button->getComponent<HideWhilePanelShown>();
    ASSERT_NE(side, nullptr);
    auto* fade = button->getComponent<engine::CanvasGroup>();  // the scene's own group comes first
    EXPECT_FALSE(side->isHidden());
    // The scene sets this group to 0 and no test step adds ludique, so a value of 1 means that the
    // fresh store holds it and showHide has raised the alpha.
    EXPECT_FLOAT_EQ(fade->alpha(), 1) << "the playful visit's fade keeps its group";

    struct Step {
        const char* what;
        std::function<void()> act;
        bool hidden;
    };
    // The steps share one scene and depend on their order: an opening is followed by the matching
    // closing, so one thing at most is open at a time. An alpha of 0.2 already counts as open, so
    // the button gives way before the lock is fully visible.
    const std::vector<Step> steps = {
        {"the quiz opens", [&] { h().find("Canvas/Quiz")->setActive(true); }, true},
        {"the quiz closes", [&] { h().find("Canvas/Quiz")->setActive(false); }, false},
        {"the lock fades in",
         [&] { h().find("Canvas/Lock")->getComponent<engine::CanvasGroup>()->setAlpha(0.2f); }, true},
        {"the lock has faded out",
         [&] { h().find("Canvas/Lock")->getComponent<engine::CanvasGroup>()->setAlpha(0); }, false},
        {"a model opens", [&] { store().AddTag("objetState", "objetOpen"); }, true},
        {"the model closes", [&] { store().AddTag("objetState", "objetClosed"); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        h().frames(1);
        EXPECT_EQ(side->isHidden(), s.hidden);
        // The combined alpha drops to 0 while the button's own fade group stays at 1, so hiding
        // works through a separate group and does not disturb showHide.
        EXPECT_EQ(engine::CanvasGroup::groupAlpha(*button), s.hidden ? 0 : 1);
        EXPECT_FLOAT_EQ(fade->alpha(), 1);
        // Clears what the tap of an earlier step left behind; otherwise a hidden button would seem
        // to have been tapped.
        store().RemoveTag("tapped");
        h().tap("Canvas/Button");
        h().frames(1);
        EXPECT_EQ(store().ContainTag("tapped"), !s.hidden)
            << "a tap reaches the button only while it is shown";
    }
}
