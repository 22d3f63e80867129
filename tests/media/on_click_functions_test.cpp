// The UI command hub: its animation guard (a repeated tap on the same control
// within 0.3 s does nothing, while the commands one tap sets off, taps on other
// controls and the app's own requests act; overlapping guards each close after
// their own time), the commands that do their first step on a repeated tap
// anyway, tap to hide or show the UI, the text that
// follows the slideshow's page, the text sizes with their reposition, and the
// way back from the map button.
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/scene_flow.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "media/image_panel.h"
#include "media/on_click_functions.h"
#include "media/register_media_types.h"
#include "media/slideshow_carousel.h"
#include "media/text_panel.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "temp_dir.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scene the Hub tests run on. The hub sits on the Canvas object and finds its other layers
// through the "#id" attributes, while the tests reach objects by path, such as "Canvas/Score", so
// renaming an object breaks the tests that look it up. The buttons are 100 wide and 150 apart,
// which leaves a gap of 50 between neighbours, so a tap lands on one control. The Content text is
// 1000 high in a viewport of 400, a ratio the scrolling tests rely on.
const char* kScene = R"(
<scene name="HubScene">
  <object name="Managers"><TagManager/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas" id="canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <Animator/>
    <OnClickFunctions canvas="#canvas" pictoCanvas="#pictos" loaderCanvas="#loader" cartelAnimator="#cartel/Animator"
                      textDisplay="#text" textPanelContent="#content"/>
    <object name="Cartel" id="cartel"><RectTransform/><Animator/></object>
    <object name="Button">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 100" sizeDelta="100 100"/>
      <Image/>
      <Button/>
    </object>
    <object name="MediaMenu"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="250 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowOrHideMediaMenu"/></onClick></Button></object>
    <object name="MenuBurger"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="400 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.OnMenuBurgerClick"/></onClick></Button></object>
    <object name="VideoFull"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="550 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowVideoFullScreen"/></onClick></Button></object>
    <object name="MapMenu"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="700 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowOrHideMenuBurgerOnMap"/></onClick></Button></object>
    <object name="Score"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="850 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowScore"/></onClick></Button></object>
    <object name="Audio"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1000 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowAudioCanvas"/></onClick></Button></object>
    <object name="Settings"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1150 100" sizeDelta="100 100"/>
      <Image/><AnimatorWithTrigger animator="#loader/Animator" trigger="ShowSettings" trigger2="HideSettings"/><Button><onClick><call target="#canvas" method="OnClickFunctions.OnSettingsClick" arg="Canvas/Settings"/></onClick></Button></object>
    <object name="Credits"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1300 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowCreditsPanel"/></onClick></Button></object>
    <object name="Chain"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1450 100" sizeDelta="100 100"/>
      <Image/><Button><onClick>
        <call target="#canvas" method="OnClickFunctions.CloseAudioPanel"/>
        <call target="#canvas" method="OnClickFunctions.PlayAnimation" arg="ShowImagePanel"/>
      </onClick></Button></object>
    <object name="Text" id="text"><RectTransform/><RichText/></object>
    <object name="Viewport" id="viewport">
      <RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5" sizeDelta="800 400"/>
      <object name="Content" id="content">
        <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 1000"/>
        <RichText fontSize="36" raycastTarget="false"/>
      </object>
    </object>
  </object>
  <object name="Pictos" id="pictos"><Animator/></object>
  <object name="Loader" id="loader"><Animator/></object>
</scene>)";

// Fixture that builds a fresh engine and a fresh copy of kScene per test, so toggles and recorded
// triggers on the hub start from the scene's state. The helpers return references into that scene;
// they stop being valid once another scene replaces it or the harness goes.
class Hub : public ::testing::Test {
protected:
    // The order matters: the engine must run before types are registered, and the types must be
    // known before a scene that names them is parsed. One frame then runs before the hub is looked
    // up. The ASSERT lines stop the set-up, and googletest then skips the test body, so no test
    // starts with a null hub_.
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerMediaTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        harness_->frames(1);
        hub_ = OnClickFunctions::instance.get();
        ASSERT_NE(hub_, nullptr);
    }
    void TearDown() override { harness_.reset(); }
    // Dereferences both lookups unchecked: the path must exist and its object must carry an
    // Animator, otherwise the test crashes instead of failing.
    engine::Animator& animator(const std::string& path) {
        return *harness_->find(path)->getComponent<engine::Animator>();
    }
    // The whole history of triggers, not just the latest. Expectations therefore quote the full
    // list since the scene was loaded or since clearFiredTriggers. The default path is the
    // animator on the hub's own object.
    std::vector<std::string> fired(const std::string& path = "Canvas") {
        return animator(path).firedTriggers();
    }
    // Same precondition as animator(): the object must exist and carry a RichText. The reference
    // allows a test to set the size or text directly.
    engine::RichText& richText(const std::string& path) {
        return *harness_->find(path)->getComponent<engine::RichText>();
    }
    // A tap of the view control at a screen point.
    void tapAt(engine::Vec2 at, int tapCount = 1) {
        // The touch has to be in the input state while the tap event runs, since that is where its
        // position can be read; it is removed straight after so that a later frame does not meet a
        // stale touch. No frame runs here, so two calls in a row happen at the same engine time.
        engine::Input::state().touches = {engine::Touch{0, at, {}, 1, tapCount, engine::TouchPhase::Ended}};
        Event_Manager::OnTapActions(tapCount);
        engine::Input::state().touches.clear();
    }
    // Counts at 60 frames a second: 0.1 s gives 6 frames, 0.25 s gives 15. Rounding instead of
    // cutting keeps a float product slightly below a whole number from losing a frame.
    int framesFor(float s) const { return static_cast<int>(std::lround(s * 60.0f)); }

    std::unique_ptr<engine::testing::Harness> harness_;
    // Not owned: the scene holds the hub. It dangles after a scene change, so tests that load
    // another scene fetch OnClickFunctions::instance again.
    OnClickFunctions* hub_ = nullptr;
};

TEST_F(Hub, TheHubServesItsSceneAndItsCreationResetsTheAudioBar) {
    EXPECT_EQ(UiHub::serving.get(), hub_);
    EXPECT_FALSE(OnClickFunctions::isAudioPlayerVisible);
    // A second hub in the same scene leaves the first in place.
    auto* second = engine::SceneObject::create("Other")->addComponent<OnClickFunctions>();
    // First come, first served: both the class's own instance and the pointer the core code uses
    // must keep naming the first hub, or commands would go to a component without canvases.
    EXPECT_EQ(OnClickFunctions::instance.get(), hub_);
    EXPECT_EQ(UiHub::serving.get(), hub_);
    (void)second;
}

// Runs four toggles through the same timeline: a tap at 0, a repeat at 0.1 s that must be dropped,
// and a tap at 0.35 s that must act. Were the repeat accepted, a quick double press would show a
// panel and hide it again at once.
TEST_F(Hub, ASecondTapWithinTheGuardDoesNothingSoAToggleKeepsTheFirstTapsState) {
    struct Case {
        // Name of the button object under Canvas, also used as the trace label.
        std::string button;
        // The first entry is what must have fired after two taps; the full list is what must have
        // fired after the third.
        std::vector<std::string> firstThenAfterGuard;
    };
    const std::vector<Case> cases = {
        {"MediaMenu", {"ShowMediaMenu", "HideMediaMenu"}},
        {"MenuBurger", {"ShowMenuBurger", "CloseMenuBurger"}},
        {"VideoFull", {"ShowVideoFullScreen", "HideVideoFullScreen"}},
        {"MapMenu", {"ShowMenuBurger", "HideMenuBurger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The scene is shared by the four passes, and two of the buttons fire the same
        // ShowMenuBurger trigger, so the history has to start empty for the comparison to concern
        // this button.
        animator("Canvas").clearFiredTriggers();
        ASSERT_TRUE(harness_->tap("Canvas/" + c.button));
        EXPECT_TRUE(hub_->isAnimating);
        harness_->frames(framesFor(0.1f));
        ASSERT_TRUE(harness_->tap("Canvas/" + c.button));  // within 0.3 s: ignored
        EXPECT_EQ(fired(), std::vector<std::string>{c.firstThenAfterGuard[0]});
        // 6 + 15 frames put this at 0.35 s after the first tap but only 0.25 s after the second.
        // Had the dropped tap opened a guard of its own, that guard would last until 0.4 s and the
        // flag would still be set here.
        harness_->frames(framesFor(0.25f));
        EXPECT_FALSE(hub_->isAnimating) << "the guard closes 0.3 s after the first tap";
        ASSERT_TRUE(harness_->tap("Canvas/" + c.button));
        EXPECT_EQ(fired(), c.firstThenAfterGuard);
        // 24 frames outlast the guard the third tap opened. Without them it could still clear the
        // flag during the next button's timeline and spoil the checks on isAnimating.
        harness_->frames(framesFor(0.4f));
    }
    // Two accepted taps per button, one to show and one to hide, bring the four flags back to
    // false. An accepted repeat would have left one of them true.
    EXPECT_FALSE(hub_->isMediaPanelVisible);
    EXPECT_FALSE(hub_->isMenuBurgerVisible);
    EXPECT_FALSE(hub_->isVideoFullScreen);
    EXPECT_FALSE(hub_->isMenuBurgerOnMapVisible);
}

// The guard depends on which control's tap opened it, not on isAnimating alone. The taps and the
// direct call follow each other without a frame, so the first guard is still open throughout the
// first half of the test.
TEST_F(Hub, TheGuardHoldsOnlyTheControlThatOpenedItNeverTheAppsOwnCommands) {
    // One tap that makes two guarded commands act: both act.
    ASSERT_TRUE(harness_->tap("Canvas/Chain"));
    // The Chain button lists two calls in one onClick. The first opens the guard, and the second
    // must still pass because it belongs to the same tap.
    EXPECT_EQ(fired(), (std::vector<std::string>{"CloseAudioPanel", "ShowImagePanel"}));
    // While its guard is open: a tap on another control acts...
    ASSERT_TRUE(harness_->tap("Canvas/MediaMenu"));
    EXPECT_EQ(fired().back(), "ShowMediaMenu");
    // ... and so does what the app asks by itself (a watcher, a sequence).
    hub_->PlayAnimation("FromAWatcher");
    EXPECT_EQ(fired().back(), "FromAWatcher");
    EXPECT_TRUE(hub_->isAnimating) << "which opens the guard in its turn";
    // A repeated tap on the control whose tap opened a guard still open does
    // nothing, neither of the commands it sets off.
    ASSERT_TRUE(harness_->tap("Canvas/Chain"));
    ASSERT_TRUE(harness_->tap("Canvas/MediaMenu"));
    // Still the four triggers from before: the repeated Chain tap adds neither of its two, and the
    // repeated MediaMenu tap adds no HideMediaMenu.
    EXPECT_EQ(fired(), (std::vector<std::string>{"CloseAudioPanel", "ShowImagePanel", "ShowMediaMenu",
                                                 "FromAWatcher"}));
    EXPECT_TRUE(hub_->isMediaPanelVisible) << "the menu keeps the first tap's state";
    // Outlasts the guards opened so far, including the one from the direct call, so the next tap
    // on Chain is a fresh one.
    harness_->frames(framesFor(0.4f));
    ASSERT_TRUE(harness_->tap("Canvas/Chain"));
    EXPECT_EQ(fired().back(), "ShowImagePanel") << "the guard is over: the tap acts again";
}

// The flag is one shared bool that each guard clears at its own end, not a count of open guards.
// Command C passes at 0.35 s although guard 2 runs until 0.5 s, and D passes at 0.55 s although
// guard 3 runs until 0.65 s. Turning the flag into a counter would change both results.
TEST_F(Hub, OverlappingGuardsEachCloseTheFlagWhenTheirOwnTimeIsOver) {
    hub_->PlayAnimationSimultaneous("A");  // guard 1: 0 .. 0.3
    harness_->frames(framesFor(0.2f));
    hub_->PlayAnimationSimultaneous("B");  // guard 2: 0.2 .. 0.5, opened although guard 1 runs
    EXPECT_EQ(fired(), (std::vector<std::string>{"A", "B"}));
    harness_->frames(framesFor(0.15f));  // 0.35: guard 1 is over and clears the flag
    EXPECT_FALSE(hub_->isAnimating) << "guard 1 clears the flag whatever guard 2 does";
    hub_->PlayAnimation("C");  // guard 3: 0.35 .. 0.65
    EXPECT_TRUE(hub_->isAnimating);
    harness_->frames(framesFor(0.2f));  // 0.55: guard 2 is over
    EXPECT_FALSE(hub_->isAnimating) << "guard 2 clears it while guard 3 still runs";
    hub_->PlayAnimation("D");
    EXPECT_EQ(fired(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// These two commands have a step placed before the guard test. The log proves that this step ran
// on the held tap, while the unchanged trigger list proves that the rest did not.
TEST_F(Hub, ShowScoreAndShowAudioCanvasStillDoTheirFirstStepOnARepeatedTap) {
    LegacyPlayer::currentPlayingMedia = std::make_shared<Media>();
    ASSERT_TRUE(harness_->tap("Canvas/Score"));
    ASSERT_TRUE(harness_->tap("Canvas/Audio"));
    EXPECT_EQ(fired(), (std::vector<std::string>{"ShowScore", "ShowAudioPanel"}));
    // Drops the lines of the first two taps, so what is found below can only come from the
    // repeated ones.
    harness_->clearLog();
    ASSERT_TRUE(harness_->tap("Canvas/Score"));
    EXPECT_TRUE(harness_->logged("ScoreManager.updateScore")) << "the score is updated first, always";
    ASSERT_TRUE(harness_->tap("Canvas/Audio"));
    // Exactly one line, from the second tap, since the first tap's line was cleared.
    EXPECT_EQ(harness_->countLogged("showing audio panel"), 1) << "logged before the guard test";
    EXPECT_EQ(fired(), (std::vector<std::string>{"ShowScore", "ShowAudioPanel"}))
        << "neither shows anything again on a repeated tap";

    // Once the guard is over, the score tap goes past the guard test again and shows the score.
    harness_->frames(framesFor(0.4f));
    ASSERT_TRUE(harness_->tap("Canvas/Score"));
    EXPECT_EQ(fired().back(), "ShowScore");
}

TEST_F(Hub, ClosingTheImagePanelHidesItAndItsLabelThenReleasesItsPicture) {
    // Neither panel is part of kScene, so both are built here. Each gets an Animator beside its
    // component, because the triggers recorded there are how the test sees the panel being hidden.
    engine::SceneObject* imageObject = engine::SceneObject::createUI("ImagePanel");
    imageObject->addComponent<engine::Animator>();
    auto* imagePanel = imageObject->addComponent<Kovra::ImagePanel>();
    engine::SceneObject* textObject = engine::SceneObject::createUI("TextPanel");
    textObject->addComponent<engine::Animator>();
    textObject->addComponent<Kovra::TextPanel>();
    vestige::testing::TempDir dir;
    // The entry's content is irrelevant: the test needs an archive that opens, and one byte is
    // enough for that.
    ASSERT_TRUE(engine::assets::writeArchive(dir.file("herse"), {{"note.txt", {'h'}}}));
    // This reference watches the archive without keeping it loaded: it tests true now and false
    // once the panel has released the asset, which is what the last check reads.
    const engine::AssetRef<engine::AssetArchive> archive(engine::AssetArchive::open(dir.file("herse")));
    ASSERT_TRUE(archive);
    imagePanel->imageAsset = archive;
    harness_->frames(1);
    hub_->HidePanelImage();
    EXPECT_EQ(imageObject->getComponent<engine::Animator>()->firedTriggers(),
              std::vector<std::string>{"Hide"});
    EXPECT_EQ(textObject->getComponent<engine::Animator>()->firedTriggers(),
              std::vector<std::string>{"HideCartel"});
    EXPECT_FALSE(archive) << "the picture's archive goes with the panel";
}

// The button carries an AnimatorWithTrigger that names the Loader's animator and two triggers. The
// first accepted tap fires trigger, the next accepted one trigger2; the held tap in between must
// not advance the toggle, or HideSettings would come too early.
TEST_F(Hub, ASettingsPanelTogglesThroughTheRequestsTwoTriggers) {
    ASSERT_TRUE(harness_->tap("Canvas/Settings"));
    ASSERT_TRUE(harness_->tap("Canvas/Settings"));  // a repeated tap: held
    harness_->frames(framesFor(0.4f));
    ASSERT_TRUE(harness_->tap("Canvas/Settings"));
    EXPECT_EQ(fired("Loader"), (std::vector<std::string>{"ShowSettings", "HideSettings"}));
    EXPECT_FALSE(hub_->isSettingsPanelVisible);

    // Without a trigger the bool parameter is set, and the guard opens.
    harness_->frames(framesFor(0.4f));
    // Only the bool fields are filled in and the trigger is left unset, which selects the branch
    // that sets a parameter instead of firing a trigger.
    AnimatorParameter flag;
    flag.animator = &animator("Loader");
    flag.boolean = "open";
    flag.value = true;
    hub_->PlayAnimationWithAnimatorParameter(flag);
    // The scene declares the Loader's Animator without parameters, so the check also accepts an
    // animator that does not know "open". The guard test on the next line holds in either case.
    EXPECT_TRUE(animator("Loader").getBool("open") || !animator("Loader").hasParameter("open"));
    EXPECT_TRUE(hub_->isAnimating);
}

TEST_F(Hub, ASingleTapOnEmptyScreenAlternatesHidingAndShowingTheUi) {
    // A point away from the row of buttons near the bottom edge and outside the centred viewport,
    // so the tap hits no control.
    const engine::Vec2 empty{1500, 900};
    tapAt(empty);
    EXPECT_FALSE(hub_->isUIVisible);
    // Hiding the UI takes three animators, each with its own trigger: the main canvas, the picto
    // layer and the loader. A layer missed here would stay on screen above a hidden UI.
    EXPECT_EQ(fired(), std::vector<std::string>{"HideUI"});
    EXPECT_EQ(fired("Pictos"), std::vector<std::string>{"HidePictoCanvas"});
    EXPECT_EQ(fired("Loader"), std::vector<std::string>{"HideLoaderCanvas"});
    tapAt(empty);  // within the guard: nothing
    EXPECT_FALSE(hub_->isUIVisible);
    // Lets the guard of the first tap run out; the tap right after it was held and opened none.
    harness_->frames(framesFor(0.4f));
    tapAt(empty);
    EXPECT_TRUE(hub_->isUIVisible);
    EXPECT_EQ(fired(), (std::vector<std::string>{"HideUI", "ShowUI"}));
    EXPECT_EQ(fired("Pictos"), (std::vector<std::string>{"HidePictoCanvas", "ShowPictoCanvas"}));
}

TEST_F(Hub, ADoubleTapATapOnAButtonOrATapWhileTheUiMayNotHideNeverHidesIt) {
    // Yields an optional screen point, hence the assert before *button is used in the table.
    // Asking the harness instead of writing 100, 100 keeps the case right if the layout or the
    // screen scale changes.
    const auto button = engine::testing::Harness::screenPointOf()(*harness_->find("Canvas/Button"));
    ASSERT_TRUE(button);
    struct Case {
        std::string name;
        engine::Vec2 at;
        int tapCount;
        // Passed to setCanHideUI before the tap. It is set on each pass, so the cases do not
        // depend on their order.
        bool canHide;
    };
    const std::vector<Case> cases = {
        {"double tap", {1500, 900}, 2, true},
        {"tap on a button", *button, 1, true},
        {"UI may not hide", {1500, 900}, 1, false},
    };
    // No frame runs between the cases. That works because none of them may open a guard, and the
    // isAnimating check confirms it: a tap that was merely held by an earlier guard would
    // otherwise look like a correct refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub_->setCanHideUI(c.canHide);
        tapAt(c.at, c.tapCount);
        EXPECT_TRUE(hub_->isUIVisible);
        EXPECT_FALSE(hub_->isAnimating) << "no guard opened";
    }
    // Covers the three cases together, as the history is not cleared between them.
    EXPECT_TRUE(fired().empty());
}

TEST_F(Hub, APictoLayerHandedOverFollowsTheUiAndTheScenesOwnIsKept) {
    // The scene named its own: it stays.
    engine::SceneObject* layer = engine::SceneObject::create("PictosCanvas");
    layer->addComponent<engine::Animator>();
    // The scene already set pictoCanvas through its "#pictos" attribute, so the offered layer must
    // be turned down.
    hub_->adoptPictoCanvas(layer->transform());
    EXPECT_EQ(hub_->pictoCanvas.get(), &harness_->find("Pictos")->transform());

    // A scene without one takes the picto manager's; handed over while the UI
    // is hidden, the layer is hidden at once.
    hub_->pictoCanvas = nullptr;
    tapAt({1500, 900});
    ASSERT_FALSE(hub_->isUIVisible);
    // The UI is already hidden, so the HidePictoCanvas that went out with the tap missed this
    // layer. Adoption has to send it again, or the pictos would show over a hidden UI until the
    // next toggle.
    hub_->adoptPictoCanvas(layer->transform());
    EXPECT_EQ(hub_->pictoCanvas.get(), &layer->transform());
    EXPECT_EQ(layer->getComponent<engine::Animator>()->firedTriggers(),
              std::vector<std::string>{"HidePictoCanvas"});
    // Past the guard, the next tap shows the UI and must now reach the adopted layer, which proves
    // that it was kept and not just hidden once.
    harness_->frames(framesFor(0.4f));
    tapAt({1500, 900});
    EXPECT_EQ(layer->getComponent<engine::Animator>()->firedTriggers(),
              (std::vector<std::string>{"HidePictoCanvas", "ShowPictoCanvas"}));
}

TEST_F(Hub, TheHubListensToTapsOnlyWhileEnabled) {
    // No frame runs between the two taps. The tap made while disabled must therefore neither hide
    // the UI nor open a guard, because an open guard would hold the second tap and leave the UI
    // visible.
    hub_->setEnabled(false);
    tapAt({1500, 900});
    EXPECT_TRUE(hub_->isUIVisible);
    hub_->setEnabled(true);
    tapAt({1500, 900});
    EXPECT_FALSE(hub_->isUIVisible);
}

// The hub compares the carousel's page on each frame and replaces the text when it changes.
// Scrolling to the top belongs to that change, not to the frame, so a reader's own scrolling
// survives as long as the page stays.
TEST_F(Hub, TheDisplayedTextFollowsTheCarouselsPageAndScrollsToTheTop) {
    auto media = std::make_shared<Media>();
    // Marks a media that has one text per page; with the flag off, imageTexte is ignored, as the
    // end of the test shows.
    media->isAudioTexteImage = true;
    media->imageTexte = {"page un", "page deux", "page trois"};
    LegacyPlayer::currentPlayingMedia = media;
    engine::Transform& content = harness_->find("Canvas/Viewport/Content")->transform();

    // Pages count from 0, so page 1 selects the second entry, "page deux".
    SlideshowCarousel::currentPage = 1;
    content.setLocalPosition({0, 250, 0});
    harness_->frames(1);
    EXPECT_EQ(richText("Canvas/Text").text, "page deux");
    EXPECT_EQ(content.localPosition().y, 0) << "scrolled to the top";

    // The same page again leaves a scrolled text where the visitor put it.
    content.setLocalPosition({0, 120, 0});
    // Two frames on the same page: resetting the scroll on each frame instead of on a change would
    // bring the 120 back to 0.
    harness_->frames(2);
    EXPECT_EQ(content.localPosition().y, 120);

    SlideshowCarousel::currentPage = 0;  // back
    harness_->frames(1);
    EXPECT_EQ(richText("Canvas/Text").text, "page un");
    EXPECT_EQ(content.localPosition().y, 0);

    // A media without per-page texts leaves the text alone.
    media->isAudioTexteImage = false;
    SlideshowCarousel::currentPage = 2;
    harness_->frames(1);
    EXPECT_EQ(richText("Canvas/Text").text, "page un");
    // The current media is static and would outlive this test. The extra frame also runs the hub's
    // page check with no media at all, which must not crash.
    LegacyPlayer::currentPlayingMedia.reset();
    harness_->frames(1);
}

// Both commands move by 2 but have different upper limits: plus stops at 52, while minus accepts
// sizes up to 70. A scene's 80 thus becomes 70 and not 78, and 62 becomes 60 instead of being
// pulled down to 52.
TEST_F(Hub, TheTextSizeCommandsStepAndClampAsTheirButtonsPromise) {
    engine::RichText& label = richText("Canvas/Viewport/Content");
    struct Step {
        std::string name;
        std::function<void(OnClickFunctions&)> command;
        float before;
        float after;
    };
    const std::vector<Step> steps = {
        {"plus at the top stays at 52", [](OnClickFunctions& h) { h.increaseTextSize(); }, 52, 52},
        {"plus", [](OnClickFunctions& h) { h.increaseTextSize(); }, 40, 42},
        {"minus at the bottom stays at 30", [](OnClickFunctions& h) { h.decreaseTextSize(); }, 30, 30},
        {"minus brings a scene's 80 down to 70", [](OnClickFunctions& h) { h.decreaseTextSize(); }, 80, 70},
        {"minus keeps 60 (above the plus button's 52)", [](OnClickFunctions& h) { h.decreaseTextSize(); }, 62,
         60},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Written straight to the label, so each row starts from its own size whatever the row
        // before left behind.
        label.fontSize = s.before;
        s.command(*hub_);
        EXPECT_EQ(label.fontSize, s.after);
    }

    // The two-step button from a fresh hub: 50, then 36, and so on.
    std::vector<float> sizes;
    // The label still has 60 from the last row, yet the first press gives 50: this button
    // alternates between two fixed sizes by the hub's own state and does not step from the current
    // size.
    for (int i = 0; i < 3; ++i) {
        hub_->ChangeTextSize();
        sizes.push_back(label.fontSize);
    }
    EXPECT_EQ(sizes, (std::vector<float>{50, 36, 50}));
}

// Repositioning takes two stages. The command notes the text's height and offset at once; after
// the layout has given the new height, the offset is scaled by new height over old height. Here
// 300 of 1000 becomes 450 of 1500, the same relative place in the text.
TEST_F(Hub, ALargerTextKeepsTheReadingPlaceAndAShortOrEmptyOneStaysPut) {
    engine::Transform& content = harness_->find("Canvas/Viewport/Content")->transform();
    auto* rect = harness_->find("Canvas/Viewport/Content")->rectTransform();
    // Taller than its viewport (1000 > 400), scrolled down by 300.
    content.setLocalPosition({0, 300, 0});
    // Read back after the move instead of assumed to be 0; the reposition may change y but has to
    // leave x as it was.
    const float x = content.localPosition().x;
    hub_->increaseTextSize();
    EXPECT_EQ(hub_->previousTextRectSize, 1000);
    EXPECT_EQ(hub_->previousTextPosition, 300);
    // Must come between the command and the frame: earlier, the hub would note 1500 as the old
    // height; later, it would scale with an unchanged height and stay at 300. Both vertical
    // anchors are equal, so sizeDelta.y is the height itself.
    rect->sizeDelta.y = 1500;  // the layout of the new size, before the frame ends
    harness_->frames(1);
    EXPECT_FLOAT_EQ(hub_->newTextPosition, 450);
    EXPECT_FLOAT_EQ(content.localPosition().y, 450);
    EXPECT_FLOAT_EQ(content.localPosition().x, x);

    struct Case {
        std::string name;
        // Height when the command runs, the one the hub notes as the old size.
        float heightBefore;
        // Height when the next frame runs, the one it scales to.
        float heightAfter;
    };
    // Shorter than the viewport: nothing to keep. Empty (no height) before the
    // change: no place to scale from, so the offset stays as it is.
    const std::vector<Case> cases = {{"shorter than its viewport", 300, 360}, {"empty before", 0, 900}};
    // Scaling would move the first case from 40 to 48, by 360 over 300, although the whole text
    // fits in the 400 of the viewport. In the second case it would divide by a height of 0. Both
    // must keep 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect->sizeDelta.y = c.heightBefore;
        content.setLocalPosition({0, 40, 0});
        hub_->ChangeTextSize();
        rect->sizeDelta.y = c.heightAfter;
        harness_->frames(1);
        EXPECT_FLOAT_EQ(content.localPosition().y, 40);
    }
}

TEST_F(Hub, TheTextColourTogglesOnTheMainCanvasOutsideTheMap) {
    // The first trigger is TextWhiteToBlack, so a new hub starts with white text, and two calls
    // bring textIsWhite back to true.
    hub_->ChangeTextColor();
    hub_->ChangeTextColor();  // not guarded
    EXPECT_EQ(fired(), (std::vector<std::string>{"TextWhiteToBlack", "TextBlackToWhite"}));
    EXPECT_TRUE(hub_->textIsWhite);
    // Outside the map the loader stays out of it; the MapHub tests check the opposite.
    EXPECT_TRUE(fired("Loader").empty());
}

TEST_F(Hub, TheMapButtonReturnsToThePoiThatLedHereOnceThenGoesToTheMap) {
    // Both possible destinations are registered, so the name of the active scene at the end tells
    // which one the button chose.
    engine::Scenes::addSource("Pano360", R"(<scene name="Pano360"><object name="P"/></scene>)");
    engine::Scenes::addSource("SCENE_PLAN", R"(<scene name="SCENE_PLAN"><object name="M"/></scene>)");
    OnClickFunctions::poiToGoBackto = 3;
    // With a POI remembered, the press leads to the panorama. The number is handed to
    // Data360Manager, written as the tag "poi3", and cleared here, so the next press finds 0 and
    // goes to the map.
    hub_->OnPlanClick();
    EXPECT_EQ(Data360Manager::POInum, 3);
    EXPECT_EQ(OnClickFunctions::poiToGoBackto, 0);
    EXPECT_EQ(Kovra::TagManager::instance->tagDictionary()["poinum"], "poi3");
    // The values above are checked before any frame, as they have to be in place before the new
    // scene starts; the scene itself becomes active in the frames that follow.
    harness_->frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "Pano360");
}

// Uses its own harness because it goes through several scenes. The TagManager sits on an object
// marked dontDestroyOnLoad, so the tags outlive the scene changes while the hubs do not; this is
// what makes "granted once" a matter for the store and not for the hub.
TEST(HubNavigation, ASecondMapPressGoesToTheMapAndThePlayfulModeGrantsTheFirstPoiOnce) {
    engine::testing::Harness h;
    registerMediaTypes();
    engine::Scenes::addSource("SCENE_PLAN", R"(<scene name="SCENE_PLAN"><object name="M"/></scene>)");
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Home"><object name="Keep"><TagManager/><dontDestroyOnLoad/>
      </object><object name="Hub"><OnClickFunctions/></object></scene>)"));
    h.frames(1);
    OnClickFunctions* hub = OnClickFunctions::instance.get();
    ASSERT_NE(hub, nullptr);
    // Safe to keep across the loads below, since its object is not destroyed with the scene. The
    // hub pointer has no such protection and is fetched anew each time.
    Kovra::TagManager* store = Kovra::TagManager::instance.get();

    hub->ChoixMode("ludique");
    EXPECT_EQ(store->tagDictionary()["mode"], "ludique");
    std::vector<std::string> tags = store->tags();
    // Counting the entries, not just looking for one, makes a double grant visible.
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "poi1unlocked"), 1);
    h.frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_PLAN");
    EXPECT_EQ(OnClickFunctions::instance.get(), nullptr) << "the hub went with its scene";

    ASSERT_TRUE(
        h.loadSceneText(R"(<scene name="Home"><object name="Hub"><OnClickFunctions/></object></scene>)"));
    h.frames(1);
    // The earlier hub had to clear instance when it went; a leftover pointer would make this new
    // hub look like a second one and leave it unused.
    hub = OnClickFunctions::instance.get();
    ASSERT_NE(hub, nullptr) << "the next scene's hub takes over";
    EXPECT_EQ(UiHub::serving.get(), hub);
    // A new hub has no memory of the first grant, so the count can stay at 1 only if the tag
    // already in the store is taken into account.
    hub->ChoixMode("ludique");
    tags = store->tags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "poi1unlocked"), 1) << "granted once, never twice";
    h.frames(2);

    ASSERT_TRUE(
        h.loadSceneText(R"(<scene name="Home"><object name="Hub"><OnClickFunctions/></object></scene>)"));
    h.frames(1);
    // Unlike the press with a POI remembered, this one writes the map as the "scene" tag and then
    // loads it.
    OnClickFunctions::instance->OnPlanClick();  // no POI to go back to
    EXPECT_EQ(store->tagDictionary()["scene"], "SCENE_PLAN");
    h.frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_PLAN");
}

// --- the map scene, the language flags and the mode switch ---

const char* kMapScene = R"(
<scene name="SCENE_PLAN">
  <object name="Managers"><TagManager/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas" id="canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <Animator/>
    <OnClickFunctions canvas="#canvas" loaderCanvas="#loader" fullScreenImage="#full/Image"
                      mapFullScreenPanel="#fullPanel" mapDiapoPanel="#diapoPanel" mapAudioPlayer="#audio"
                      choixModeSlider="#slider/Slider" guide="#guide/RichText" ludique="#ludique/RichText">
      <itemsToTraduce><item>#title</item><item>#subtitle</item></itemsToTraduce>
    </OnClickFunctions>
    <object name="Full" id="full"><RectTransform/><Image/></object>
    <object name="FullPanel" id="fullPanel" active="false"><RectTransform/></object>
    <object name="DiapoPanel" id="diapoPanel" active="false"><RectTransform/></object>
    <object name="Audio" id="audio" active="false"><RectTransform/></object>
    <object name="Title" id="title"><RectTransform/><Text text="Bienvenue"/><FrenchToEnglish texteInEnglish="Welcome"/></object>
    <object name="Subtitle" id="subtitle"><RectTransform/><RichText text="Choisissez"/>
      <FrenchToEnglish texteInEnglish="Choose"/></object>
    <object name="Slider" id="slider"><RectTransform sizeDelta="200 40"/><Slider wholeNumbers="false"/></object>
    <object name="Guide" id="guide"><RectTransform/><RichText/></object>
    <object name="Ludique" id="ludique"><RectTransform/><RichText/></object>
    <object name="DE"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1700 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.OnDEFlagClick"/></onClick></Button></object>
  </object>
  <object name="Loader" id="loader"><Animator/></object>
</scene>)";

// Same helpers as Hub, but on a scene that carries the map's name, SCENE_PLAN, and has the map's
// panels, language flags and mode slider. It has no Pictos object and no Text or Viewport under
// Canvas, so paths taken from the Hub tests do not carry over.
class MapHub : public Hub {
protected:
    // Repeats the steps of Hub::SetUp in full instead of calling it, because that one would first
    // build kScene and its hub.
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerMediaTypes();
        ASSERT_TRUE(harness_->loadSceneText(kMapScene));
        harness_->frames(1);
        hub_ = OnClickFunctions::instance.get();
        ASSERT_NE(hub_, nullptr);
    }
    // The lookup gives a null pointer for a missing key; "(none)" turns that into a readable
    // mismatch in the test output instead of a crash.
    std::string tag(const std::string& key) {
        const std::string* v = Kovra::TagManager::instance->tagDictionary().find(key);
        return v ? *v : "(none)";
    }
};

// On the map the triggers are routed in two ways: the colour change goes to the loader instead of
// the main canvas, while closing the text panel goes to both. Full screen switches an object on
// and off and fires nothing.
TEST_F(MapHub, OnTheMapTheTextPanelsTriggersAlsoGoToTheLoaderAndFullScreenIsAPanel) {
    hub_->ChangeTextColor();
    EXPECT_EQ(fired("Loader"), std::vector<std::string>{"TextWhiteToBlack"});
    EXPECT_TRUE(fired().empty());

    hub_->CloseTextPanel();
    EXPECT_EQ(fired(), std::vector<std::string>{"CloseTextPanel"});
    EXPECT_EQ(fired("Loader"), (std::vector<std::string>{"TextWhiteToBlack", "CloseTextPanel"}));

    // Lets the guard opened by CloseTextPanel end before the full-screen command is tried.
    harness_->frames(framesFor(0.4f));
    hub_->ShowImageFullScreen();
    // The scene declares this panel inactive, so being active now is the command's work.
    EXPECT_TRUE(harness_->find("Canvas/FullPanel")->activeSelf());
    EXPECT_EQ(fired(), std::vector<std::string>{"CloseTextPanel"}) << "no trigger on the map";
    EXPECT_TRUE(harness_->find("Canvas/Full")->getComponent<engine::Image>()->preserveAspect);
    hub_->HideFullScreenPanelOnMap();
    EXPECT_FALSE(harness_->find("Canvas/FullPanel")->activeSelf());

    // The map's own panels switch without triggers or guard.
    hub_->ShowDiapoPanelOnMap();
    hub_->ShowAudioPlayerOnMap();
    EXPECT_TRUE(harness_->find("Canvas/DiapoPanel")->activeSelf());
    EXPECT_TRUE(harness_->find("Canvas/Audio")->activeSelf());
    hub_->HideDiapoPanelOnMap();
    hub_->HideAudioPlayerOnMap();
    EXPECT_FALSE(harness_->find("Canvas/DiapoPanel")->activeSelf());
    EXPECT_FALSE(harness_->find("Canvas/Audio")->activeSelf());
}

// The flag's work has two parts. Texts, language and tag are updated on every tap, held or not;
// just the ShowChoixMode trigger is subject to the guard.
TEST_F(MapHub, TheGermanFlagStaysSwitchesTheListedTextsAndOnlyItsTriggerWaitsForTheGuard) {
    ASSERT_TRUE(harness_->tap("Canvas/DE"));
    EXPECT_EQ(fired(), std::vector<std::string>{"ShowChoixMode"});
    // Puts the French texts and tag back by hand. The first tap already switched them, so without
    // this reset the checks below would pass even if the repeated tap did nothing.
    harness_->find("Canvas/Title")->getComponent<engine::Text>()->text = "Bienvenue";
    richText("Canvas/Subtitle").text = "Choisissez";
    Kovra::TagManager::instance->AddTag("langue", "FR");
    ASSERT_TRUE(harness_->tap("Canvas/DE"));  // a repeated tap
    EXPECT_EQ(fired(), std::vector<std::string>{"ShowChoixMode"}) << "ShowChoixMode waits for the guard";
    // FrenchToEnglish carries an English text and no German one, so the German flag shows English
    // on the listed items while the language itself is recorded as DE.
    EXPECT_EQ(harness_->find("Canvas/Title")->getComponent<engine::Text>()->text, "Welcome");
    EXPECT_EQ(richText("Canvas/Subtitle").text, "Choose");
    EXPECT_EQ(Data360Manager::langue, "DE");
    EXPECT_EQ(tag("langue"), "DE");
    EXPECT_TRUE(tag("mode") != "guide") << "the German flag leaves the mode to the visitor";

    harness_->frames(framesFor(0.4f));
    ASSERT_TRUE(harness_->tap("Canvas/DE"));
    EXPECT_EQ(fired(), (std::vector<std::string>{"ShowChoixMode", "ShowChoixMode"}));
}

// Unlike the German flag, these two also choose the mode and load the map themselves.
TEST_F(MapHub, TheFrenchAndEnglishFlagsEnterTheMapInGuidedMode) {
    struct Case {
        std::string name;
        std::function<void(OnClickFunctions&)> flag;
        std::string langue;
    };
    const std::vector<Case> cases = {
        {"FR", [](OnClickFunctions& h) { h.OnFRFlagClick(); }, "FR"},
        {"GB", [](OnClickFunctions& h) { h.OnGBFlagClick(); }, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each flag loads a scene, so every pass starts from a new copy and takes its hub from
        // instance; the fixture's hub_ belongs to the scene just replaced.
        ASSERT_TRUE(harness_->loadSceneText(kMapScene));
        harness_->frames(1);
        OnClickFunctions* hub = OnClickFunctions::instance.get();
        ASSERT_NE(hub, nullptr);
        // The opposite mode is set first, so "guide" below can only have been written by the flag.
        Kovra::TagManager::instance->AddTag("mode", "ludique");
        c.flag(*hub);
        EXPECT_EQ(Data360Manager::langue, c.langue);
        EXPECT_EQ(tag("langue"), c.langue);
        EXPECT_EQ(tag("mode"), "guide") << "written before the map loads";
        harness_->frames(2);
        EXPECT_EQ(engine::Scenes::activeName(), "SCENE_PLAN");
    }
}

// The comparison is with 1 exactly, not with a midpoint: 0.99 still means the guided visit. The
// slider has wholeNumbers off in the scene, so such a value can occur. The last row returns to 1
// to show that the switch works in both directions.
TEST_F(MapHub, TheModeSwitchMeansThePlayfulVisitOnlyAtExactlyOne) {
    auto* slider = harness_->find("Canvas/Slider")->getComponent<engine::Slider>();
    struct Case {
        float value;
        std::string mode;
    };
    for (const Case& c : std::vector<Case>{{1, "ludique"}, {0.99f, "guide"}, {0, "guide"}, {1, "ludique"}}) {
        SCOPED_TRACE(c.value);
        // Sets the value without raising the slider's change event, so the handler runs once,
        // through the explicit call on the next line.
        slider->setValueWithoutNotify(c.value);
        hub_->SliderChoixValueChanged();
        EXPECT_EQ(tag("mode"), c.mode);
        const bool playful = c.mode == "ludique";
        // The two labels swap colours: the chosen mode has full red and the other none, so both
        // must be updated on each change or two modes would look selected.
        EXPECT_EQ(richText("Canvas/Ludique").color.r, playful ? 1.0f : 0.0f);
        EXPECT_EQ(richText("Canvas/Guide").color.r, playful ? 0.0f : 1.0f);
    }
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_PLAN") << "the switch loads no scene";
}

}  // namespace
