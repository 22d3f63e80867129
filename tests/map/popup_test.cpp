// The arrival prompt, shown through the real UI hub: raised once within 10 m
// of a POI while the location service runs, with its chime played once; shown
// also while a person's tap has the hub's guard open; asked for again while
// the visitor stays when no hub could show it; quiet after a refusal until
// the visitor is more than 10 m from the POI that asked; not cleared by
// another POI.
#include "core/data360_manager.h"
#include "map/geoloc_manager.h"
#include "map/map_manager.h"
#include "map/poi_button.h"
#include "map/popup_poi_ward_controller.h"
#include "map/register_map_types.h"
#include "media/on_click_functions.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using engine::Input;
using engine::LocationStatus;
using engine::SceneObject;
using Kovra::Geoloc_Manager;
using Kovra::PopupPOIWardController;
using Kovra::RefusPopup;

// Must equal POI 2's GPScoord in the scene below, since walkTo() measures from here and the tests
// compare against POI 2's own distance.
constexpr float kLat2 = 45.78f, kLon2 = 3.08f;

// The prompt's animator: taps reach it only once it has faded in.
constexpr const char* kPopupController = R"(<animator default="Hidden">
  <state name="Hidden"><clip><track path="" property="interactable"><key time="0" value="false"/></track></clip></state>
  <state name="Shown"><clip duration="0.3" loop="false">
    <track path="" property="interactable"><key time="0" value="false"/><key time="0.3" value="true"/></track>
  </clip></state>
  <transition from="any" to="Shown" trigger="ShowPopupPOI"/>
  <transition from="any" to="Hidden" trigger="HidePopupPOI"/>
</animator>)";

// The prompt is a root object outside the Canvas, so the hub can be switched off without hiding
// the prompt. POI 1 lies roughly 87 m from POI 2, to its north... west side, so a visitor walking
// east of POI 2 is never within 10 m of both.
constexpr const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas" id="canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/><Animator/><OnClickFunctions canvas="#canvas"/>
    <object name="Menu"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 100" sizeDelta="100 100"/>
      <Image/><Button><onClick><call target="#canvas" method="OnClickFunctions.ShowOrHideMenuBurgerOnMap"/></onClick></Button>
    </object>
  </object>
  <object name="Popup" id="popup" tag="POPUP_POI">
    <CanvasGroup interactable="false"/>
    <Animator/>
    <AnimatorWithTrigger animator="#popup/Animator" trigger="ShowPopupPOI"/>
    <object name="Refuse"><RefusPopup/></object>
    <object name="Open"><POIButton/></object>
  </object>
  <object name="POI1"><POIButton poiIndex="1"/><PopupPOIWardController GPScoord="45.7793 3.0795"/></object>
  <object name="POI2"><POIButton poiIndex="2"/><PopupPOIWardController GPScoord="45.78 3.08"/></object>
</scene>)";

class ArrivalPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AnimatorController::clearCache();
        harness_ = std::make_unique<engine::testing::Harness>();
        registerMapTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        // The scene gives the prompt's Animator no controller, so its states are attached here,
        // before any frame runs.
        popupAnimator().setController(engine::AnimatorController::parse(kPopupController, "popup"));
        hub_ = OnClickFunctions::instance.get();
        ASSERT_NE(hub_, nullptr);
        auto* globals = SceneObject::create("Globals")->addComponent<Data360Manager>();
        SceneObject* camera = SceneObject::create("Main Camera");
        globals->mainCam = camera->addComponent<engine::Camera>();
        chime_ = camera->addComponent<engine::AudioSource>();
        // One second of sound: 48000 samples, one channel, at 48000 Hz.
        chime_->setClip(
            std::make_shared<engine::AudioClip>("chime", std::vector<float>(48000, 0.1f), 1, 48000));
        // The status and the coordinate are global and may hold values from another test. Both are
        // set before the first frames, with the visitor 100 m off, so that each test starts with
        // no prompt raised.
        Input::state().locationStatus = LocationStatus::Running;
        walkTo(100);
        h().frames(2);
    }
    void TearDown() override { harness_.reset(); }
    engine::testing::Harness& h() { return *harness_; }

    // The visitor `metres` east of POI 2. East, because a float longitude holds
    // steps of 2 cm there where a float latitude holds steps of 40 cm.
    static void walkTo(double metres) {
        // Haversine_calculate gives kilometres, hence the 1000. One degree of longitude is about
        // 77.5 km at this latitude, so 9.9 m becomes roughly 0.000128 degrees.
        const double perDegree =
            Kovra::Map_Manager::Haversine_calculate(kLat2, kLon2, kLat2, kLon2 + 1.0) * 1000;
        Geoloc_Manager::Currend_coord = {kLat2, static_cast<float>(kLon2 + metres / perDegree)};
    }
    static PopupPOIWardController& watcher(const char* poi) {
        return *engine::testing::findPath(poi)->getComponent<PopupPOIWardController>();
    }
    static RefusPopup& refusal() {
        return *engine::testing::findPath("Popup/Refuse")->getComponent<RefusPopup>();
    }
    static engine::CanvasGroup& group() {
        return *engine::testing::findPath("Popup")->getComponent<engine::CanvasGroup>();
    }
    // The prompt has one Open button for all POIs. The scene gives it no index, so the number read
    // here was put there by the watcher that raised the prompt.
    static int openedPoi() {
        return engine::testing::findPath("Popup/Open")->getComponent<Kovra::POIButton>()->poiIndex;
    }
    static engine::Animator& popupAnimator() {
        return *engine::testing::findPath("Popup")->getComponent<engine::Animator>();
    }
    // The show animations the hub played on the prompt.
    static int shows() {
        // Counts over the whole test, not the current showing: a second approach makes it 2.
        const auto fired = popupAnimator().firedTriggers();
        return static_cast<int>(std::count(fired.begin(), fired.end(), "ShowPopupPOI"));
    }
    // The prompt's refuse button, as the scene binds it: refusal, then hide.
    static void refuse() {
        refusal().SetRefusToTrue();
        popupAnimator().setTrigger("HidePopupPOI");
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    // Neither pointer owns its component; both are valid only until TearDown ends the harness.
    OnClickFunctions* hub_ = nullptr;
    engine::AudioSource* chime_ = nullptr;
};

TEST_F(ArrivalPrompt, WithinTenMetresThePromptIsShownOnceWithItsChimePlayedOnce) {
    EXPECT_FALSE(chime_->isPlaying());
    walkTo(9.9);
    h().frames(5);
    // The longitude moves in steps of about 2 cm, so the distance cannot be exactly 9.9. A
    // tolerance of 0.03 allows for that and still keeps the visitor under 10 m.
    EXPECT_NEAR(watcher("POI2").distanceToUser(), 9.9, 0.03);
    EXPECT_EQ(openedPoi(), 2) << "the pop-up's button opens POI 2";
    EXPECT_EQ(PopupPOIWardController::poiZoneIndex, 2);
    EXPECT_EQ(shows(), 1) << "the show animation starts once per approach";
    EXPECT_TRUE(chime_->isPlaying());
    // Heard whole: not started over each frame until the prompt is shown.
    h().frames(30);
    // The Shown clip turns interactable on at its last key, 0.3 s in, so this holds only after the
    // fade has run through.
    EXPECT_TRUE(group().interactable) << "the prompt is on screen";
    // Past half of its 48000 samples; a chime restarted each frame would stay near sample 0.
    EXPECT_GT(chime_->timeSamples(), 48000 / 2);
    EXPECT_EQ(shows(), 1);
}

TEST_F(ArrivalPrompt, ThePromptIsShownWhileAVisitorsTapHasTheGuardOpen) {
    ASSERT_TRUE(h().tap("Canvas/Menu"));
    // Without an open guard the rest would prove nothing, so this is checked here and again after
    // the frame in which the prompt is raised.
    ASSERT_TRUE(hub_->isAnimating);
    walkTo(9.9);
    h().frames(1);
    EXPECT_TRUE(hub_->isAnimating) << "arrived within the guard";
    EXPECT_EQ(shows(), 1) << "the watcher's show is the app's own: it is never a repeated tap";
    // Time for the 0.3 s fade to finish and make the prompt interactable.
    h().frames(25);
    EXPECT_TRUE(group().interactable);
}

TEST_F(ArrivalPrompt, AShowNoHubCouldPlayIsAskedForAgainWhileTheVisitorStays) {
    engine::SceneObject& canvas = hub_->object();
    // Only the hub's canvas is switched off. The watchers and the prompt stay active, so what
    // keeps the prompt away is the lack of a hub.
    canvas.setActive(false);
    UiHub::serving = nullptr;  // the scene's hub is not there yet
    walkTo(9.9);
    h().frames(10);
    EXPECT_FALSE(group().interactable);
    EXPECT_FALSE(chime_->isPlaying()) << "no chime for a prompt that is not there";
    UiHub::serving = hub_;
    canvas.setActive(true);
    h().frames(25);
    // The visitor has not moved since the hub was missing, so this one show comes from the watcher
    // asking again, and it stops asking once served.
    EXPECT_EQ(shows(), 1) << "not marked done while it could not be shown";
    EXPECT_TRUE(group().interactable);
    EXPECT_TRUE(chime_->isPlaying());
}

TEST_F(ArrivalPrompt, ARefusalHoldsUntilTheVisitorIsMoreThanTenMetresAway) {
    walkTo(9.9);
    h().frames(2);
    ASSERT_EQ(shows(), 1);
    refuse();
    h().frames(10);
    EXPECT_EQ(shows(), 1) << "declined: no new prompt while still near";
    // Both watchers run each frame and the refusal is a single flag. POI 1 is always beyond 10 m
    // here, so a watcher that cleared the flag on its own distance alone would undo POI 2's
    // refusal at once.
    EXPECT_TRUE(refusal().refus) << "POI 1, far away, does not clear POI 2's refusal";
    EXPECT_FALSE(h().logged("set refus to false"));

    // The flag falls as the visitor leaves, but leaving raises nothing: the count stays at 1 until
    // the return to 9.9 m.
    walkTo(10.1);
    h().frames(1);
    EXPECT_GT(watcher("POI2").distanceToUser(), 10.0);
    EXPECT_FALSE(refusal().refus);
    EXPECT_TRUE(h().logged("POI 2 set refus to false"));
    EXPECT_EQ(shows(), 1);

    walkTo(9.9);
    h().frames(2);
    EXPECT_EQ(shows(), 2) << "coming back raises it again";
}

TEST_F(ArrivalPrompt, NeverRaisedWhileTheServiceIsNotRunning) {
    for (LocationStatus s : {LocationStatus::Stopped, LocationStatus::Initializing, LocationStatus::Failed}) {
        Input::state().locationStatus = s;
        // Well inside the 10 m, so the service's status is all that holds the prompt back.
        walkTo(2);
        h().frames(5);
        // The count runs on across the three rounds, so 0 at the last one covers the earlier ones
        // too.
        EXPECT_EQ(shows(), 0) << static_cast<int>(s);
        EXPECT_FALSE(chime_->isPlaying()) << static_cast<int>(s);
        EXPECT_EQ(PopupPOIWardController::poiZoneIndex, -1) << static_cast<int>(s);
    }
}

}  // namespace
