/*
 * These tests drive an animator through a small scene with a canvas, a panel and a close button,
 * and check what it writes to them. Controllers come either from text parsed in the test or from
 * files written under a content folder that the settings point to. Triggers and bools are set
 * first and take effect on a later frame, so each test steps the harness before it looks at states
 * and properties. The remaining tests feed in broken controllers and check the reported issues,
 * and whether a usable controller still comes out.
 */
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "ui_fixture.h"

#include <filesystem>
#include <fstream>

using engine::Animator;
using engine::AnimatorController;
using engine::CanvasGroup;

namespace {

// Hidden and Shown both animate the panel's alpha and flags, so a state change is visible in the
// CanvasGroup. Wide animates other properties and has no alpha track. The tests depend on the
// times here: Shown lasts 0.3 s and Wide 1 s.
const char* kPanelController = R"(<animator default="Hidden">
  <parameter name="Show" type="trigger"/>
  <parameter name="Wide" type="bool" default="false"/>
  <state name="Hidden">
    <clip><track path="Panel" property="alpha"><key time="0" value="0"/></track>
      <track path="Panel" property="interactable"><key time="0" value="false"/></track>
      <track path="Panel" property="blocksRaycasts"><key time="0" value="false"/></track></clip>
  </state>
  <state name="Shown">
    <clip>
      <track path="Panel" property="alpha"><key time="0" value="0"/><key time="0.3" value="1"/></track>
      <track path="Panel" property="interactable"><key time="0" value="false"/><key time="0.3" value="true"/></track>
      <track path="Panel/Close" property="active"><key time="0" value="false"/><key time="0.3" value="true"/></track>
      <track path="Panel" property="blocksRaycasts"><key time="0" value="true"/></track>
    </clip>
  </state>
  <state name="Wide">
    <clip>
      <track path="Panel" property="scale"><key time="0" value="1"/><key time="1" value="2"/></track>
      <track path="Panel" property="anchoredPosition"><key time="0" value="0 0"/><key time="1" value="100 -50"/></track>
      <track path="Panel/Close" property="color"><key time="0" value="#FF0000FF"/><key time="1" value="0 0 1 0.5"/></track>
    </clip>
  </state>
  <transition from="Hidden" to="Shown" trigger="Show"/>
  <transition from="Shown" to="Wide" bool="Wide" value="true"/>
  <transition from="any" to="Hidden" trigger="Hide" canTransitionToSelf="false"/>
</animator>)";

// The word CONTROLLER marks where the animator element goes. The panel starts at alpha 1, unlike
// the 0 of the Hidden clip, so a test can tell whether a controller has acted on it at all.
const char* kPanelScene = R"(<scene name="S">
  <object name="Canvas"><Canvas renderMode="overlay"/>CONTROLLER
    <object name="Panel"><RectTransform/><CanvasGroup alpha="1"/>
      <object name="Close" active="false"><RectTransform/><Image/></object>
    </object>
  </object>
</scene>)";

// The 10 is the length of the marker word. The marker must stay in the scene text: if find fails,
// replace is given npos and throws std::out_of_range.
std::string panelScene(const std::string& animator) {
    std::string s = kPanelScene;
    s.replace(s.find("CONTROLLER"), 10, animator);
    return s;
}

class AnimatorTest : public uitest::UiTest {
protected:
    // Several tests write different text to the same controller path, so a controller cached by an
    // earlier test must not answer for the new file.
    void SetUp() override { AnimatorController::clearCache(); }
};

TEST_F(AnimatorTest, ClipFadesAGroupInOverThreeTenthsOfASecond) {
    load(panelScene("<Animator/>"));
    auto* animator = get<Animator>("Canvas");
    animator->setController(AnimatorController::parse(kPanelController, "panel"));
    auto* group = get<CanvasGroup>("Canvas/Panel");
    h.frames(1);
    EXPECT_EQ(animator->currentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts) << "taps pass through the hidden panel";

    animator->setTrigger("Show");
    h.frames(1);  // the transition, at the start of the clip
    EXPECT_EQ(animator->currentStateName(), "Shown");
    // Half of the 0.3 s clip: alpha runs from 0 to 1, so it should be at 0.5, while the flags
    // still hold the value of their key at 0.
    h.seconds(0.15f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
    EXPECT_FALSE(h.find("Canvas/Panel/Close")->activeSelf());
    EXPECT_FALSE(group->interactable) << "a flag steps at its keys";
    EXPECT_TRUE(group->blocksRaycasts);
    h.seconds(0.15f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(h.find("Canvas/Panel/Close")->activeSelf());
    EXPECT_TRUE(group->interactable);

    // Once its clip is over the animator leaves the property to the code.
    group->setAlpha(0.25f);
    // Frames have to pass here, because an animator that kept writing the clip's last value would
    // put alpha back to 1.
    h.frames(3);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);

    // A trigger the controller does not define changes nothing but is recorded.
    animator->setTrigger("Nope");
    h.frames(2);
    EXPECT_EQ(animator->currentStateName(), "Shown");
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);
    EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"Show", "Nope"}));
    EXPECT_TRUE(animator->hasFired("Nope"));
    EXPECT_FALSE(animator->hasParameter("Nope"));
}

TEST_F(AnimatorTest, BoolsAndAnyStateTransitionsMoveBetweenStates) {
    load(panelScene("<Animator/>"));
    auto* animator = get<Animator>("Canvas");
    animator->setController(AnimatorController::parse(kPanelController, "panel"));
    animator->play("Shown");
    animator->setBool("Wide", true);
    EXPECT_TRUE(animator->getBool("Wide"));
    h.frames(1);
    EXPECT_EQ(animator->currentStateName(), "Wide");
    // Halfway through the 1 s clip: scale 1 to 2 gives 1.5, x 0 to 100 gives 50, red 1 to 0 gives
    // 0.5 and colour alpha 1 to 0.5 gives 0.75. The tolerances leave room for about 0.02 s of
    // frame timing.
    h.seconds(0.5f);
    auto* panel = h.find("Canvas/Panel");
    EXPECT_NEAR(panel->transform().localScale().x, 1.5f, 0.02f);
    EXPECT_NEAR(panel->rectTransform()->anchoredPosition.x, 50, 2);
    // The scene creates Close inactive and the Wide clip has no active track, yet its colour is
    // expected to animate.
    auto* close = h.find("Canvas/Panel/Close")->getComponent<engine::Graphic>();
    EXPECT_NEAR(close->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(close->color.a, 0.75f, 0.02f);

    animator->setTrigger("Hide");  // from any state
    h.frames(1);
    EXPECT_EQ(animator->currentStateName(), "Hidden");
    animator->setTrigger("Hide");  // not into the state it is in
    h.frames(1);
    EXPECT_EQ(animator->currentStateName(), "Hidden");

    // A trigger no transition could use is dropped: this "Show" fired while
    // shown must not reopen the panel after the next "Hide".
    animator->setTrigger("Show");
    h.frames(1);
    EXPECT_EQ(animator->currentStateName(), "Shown");
    animator->setTrigger("Show");
    // Wide is still true from above, so this frame also takes the panel from Shown to Wide. No
    // transition out of either state uses Show, and Hide works from both.
    h.frames(1);
    animator->setTrigger("Hide");
    // More than one frame, so that a leftover Show would have time to lead from Hidden back to
    // Shown.
    h.frames(3);
    EXPECT_EQ(animator->currentStateName(), "Hidden");
}

TEST_F(AnimatorTest, ControllerFileIsReadFromTheContentFolder) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(h.dataDir()) / "content";
    fs::create_directories(content / "ui");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // scene loads.
    std::ofstream(content / "ui" / "panel.animator.xml") << kPanelController;
    engine::Settings::set("content_dir", content.string());

    // The path is written with a backslash and must still find the file in the ui folder.
    load(panelScene(R"(<Animator controller="ui\panel.animator.xml"/>)"));
    auto* animator = get<Animator>("Canvas");
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(animator->currentStateName(), "Hidden");
    animator->setTrigger("Show");
    h.seconds(0.5f);
    EXPECT_FLOAT_EQ(get<CanvasGroup>("Canvas/Panel")->alpha(), 1);
}

// The name becomes part of the test's name, so it may hold only letters and digits and must be
// unique. The logged text must be found exactly once in the log.
struct BadController {
    const char* name;
    const char* path;  // controller field in the scene
    const char* xml;   // file content written at ui/bad.animator.xml (null: none)
    const char* logged;
};

class BadControllers : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(BadControllers, LogOneLineAndLeaveTheAnimatorInert) {
    namespace fs = std::filesystem;
    const BadController& c = GetParam();
    const fs::path content = fs::path(h.dataDir()) / "content";
    fs::create_directories(content / "ui");
    if (c.xml) std::ofstream(content / "ui" / "bad.animator.xml") << c.xml;
    // A valid controller just outside the content folder: the OutsideContent case can then fail
    // only because of its path, not because the file is absent or malformed.
    std::ofstream(fs::path(h.dataDir()) / "outside.animator.xml") << kPanelController;
    engine::Settings::set("content_dir", content.string());

    // A bad controller must not stop the scene itself from loading.
    ASSERT_TRUE(h.loadSceneText(panelScene(std::string("<Animator controller=\"") + c.path + "\"/>")));
    EXPECT_EQ(h.countLogged(c.logged), 1);
    auto* animator = get<Animator>("Canvas");
    EXPECT_EQ(animator->controller(), nullptr);
    animator->setTrigger("Show");
    h.frames(2);
    // 1 is the value from the scene; entering Hidden would have made it 0.
    EXPECT_FLOAT_EQ(get<CanvasGroup>("Canvas/Panel")->alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadControllers,
    ::testing::Values(
        BadController{"Missing", "ui/none.animator.xml", nullptr, "animator controller not found"},
        BadController{"OutsideContent", "../outside.animator.xml", nullptr,
                      "paths stay inside the content folder"},
        BadController{"Absolute", "/etc/hosts", nullptr, "paths stay inside the content folder"},
        BadController{"Malformed", "ui/bad.animator.xml", "<animator><state name=\"A\">", "not well-formed"},
        BadController{"WrongRoot", "ui/bad.animator.xml", "<scene/>", "root element is not <animator>"},
        BadController{"NoStates", "ui/bad.animator.xml", "<animator/>", "no states"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, BadPartsOfAControllerAreReportedAndSkipped) {
    auto controller = AnimatorController::parse(R"(<animator>
  <state name="A"><clip>
    <track path="P" property="wobble"><key time="0" value="1"/></track>
    <track path="P" property="alpha"><key time="x" value="1"/><key time="0.5" value="1"/></track>
    <track path="P" property="anchoredPosition"><key time="0" value="1"/></track>
  </clip></state>
  <transition from="A" to="Nowhere" trigger="Go"/>
  <transition from="A" to="A"/>
</animator>)",
                                                "bad.animator.xml");
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->states.size(), 1u);
    // The wobble track goes because its property is unknown, and the anchoredPosition track
    // because its only key has one number instead of two.
    ASSERT_EQ(controller->states[0].clip.tracks.size(), 1u);  // the alpha track, with its good key
    EXPECT_EQ(controller->states[0].clip.tracks[0].keys.size(), 1u);
    EXPECT_TRUE(controller->transitions.empty());
    EXPECT_TRUE(h.logged("bad.animator.xml:3: unknown animated property 'wobble'"));
    EXPECT_TRUE(h.logged("bad.animator.xml:4: bad key"));
    EXPECT_TRUE(h.logged("bad.animator.xml:5: bad key"));
    EXPECT_TRUE(h.logged("bad.animator.xml:7: transition to unknown state 'Nowhere'"));
    EXPECT_TRUE(h.logged("bad.animator.xml:8: transition without a trigger"));
}

TEST(AnimatorControllerRead, EachIssueComesBackWithItsFileAndLine) {
    struct Case {
        const char* xml;
        bool read;  // a controller comes out
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"<animator>\n<state name=\"A\">", false, 2, "not well-formed XML ("},
        {"<scene/>", false, 0, "the root element is not <animator>"},
        {"\n<animator/>", false, 2, "no states"},
        {"<animator>\n  <parameter name=\"p\" type=\"colour\"/>\n  <state name=\"A\"/>\n</animator>", true, 2,
         "unknown parameter type 'colour' for p"},
        {"<animator>\n<state name=\"A\"/>\n<state name=\"A\"/></animator>", true, 3,
         "state 'A' defined twice"},
        {"<animator default=\"B\">\n<state name=\"A\"/></animator>", true, 1,
         "default state 'B' is not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Created anew for each case, so the issue count below covers that case alone.
        engine::ReadResult read("ui/x.animator.xml");
        const auto controller = AnimatorController::parse(c.xml, "ui/x.animator.xml", read);
        EXPECT_EQ(controller != nullptr, c.read);
        ASSERT_EQ(read.issues.size(), 1u) << read.text();
        EXPECT_EQ(read.issues[0].file, "ui/x.animator.xml");
        EXPECT_EQ(read.issues[0].line, c.line);
        // Compares only the start of the message, since the XML parser's own detail follows the
        // opening parenthesis in the first case.
        EXPECT_EQ(read.issues[0].message.rfind(c.message, 0), 0u) << read.issues[0].message;
    }
}

}  // namespace
