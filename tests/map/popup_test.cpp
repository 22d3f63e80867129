// The arrival prompt: raised once within 10 m of a POI while the location
// service runs, with its sound; quiet after a refusal until the visitor is
// more than 10 m from the POI that asked; not cleared by another POI.
#include "core/data360_manager.h"
#include "fake_ui_hub.h"
#include "map/geoloc_manager.h"
#include "map/map_manager.h"
#include "map/poi_button.h"
#include "map/popup_poi_ward_controller.h"
#include "map/register_map_types.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/canvas_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::Input;
using engine::LocationStatus;
using engine::SceneObject;
using Kovra::Geoloc_Manager;
using Kovra::PopupPOIWardController;
using Kovra::RefusPopup;

// The position of POI 2 as written in kScene. walkTo measures from here, so the two must change
// together.
constexpr float kLat2 = 45.78f, kLon2 = 3.08f;

// The canvas group starts non-interactable, which stands for a hidden prompt. POI 1 lies about 87
// m from POI 2, so a visitor close to one is well outside the other's 10 m.
constexpr const char* kScene = R"(<scene name="SCENE_PLAN">
  <object name="Popup" tag="POPUP_POI">
    <CanvasGroup interactable="false"/>
    <AnimatorWithTrigger trigger="ShowPopupPOI"/>
    <object name="Refuse"><RefusPopup/></object>
    <object name="Open"><POIButton/></object>
  </object>
  <object name="POI1"><POIButton poiIndex="1"/><PopupPOIWardController GPScoord="45.7793 3.0795"/></object>
  <object name="POI2"><POIButton poiIndex="2"/><PopupPOIWardController GPScoord="45.78 3.08"/></object>
</scene>)";

class ArrivalPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        Geoloc_Manager::resetStatics();
        PopupPOIWardController::resetStatics();
        Data360Manager::resetStatics();
        harness_ = std::make_unique<engine::testing::Harness>();
        registerMapTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        hub_ = SceneObject::create("Hub")->addComponent<vestige::testing::FakeUiHub>();
        auto* globals = SceneObject::create("Globals")->addComponent<Data360Manager>();
        SceneObject* camera = SceneObject::create("Main Camera");
        globals->mainCam = camera->addComponent<engine::Camera>();
        chime_ = camera->addComponent<engine::AudioSource>();
        // 48000 samples at 48000 a second make one second of sound, so the chime is still playing
        // when it is checked a few frames later.
        chime_->setClip(
            std::make_shared<engine::AudioClip>("chime", std::vector<float>(48000, 0.1f), 1, 48000));
        Input::state().locationStatus = LocationStatus::Running;
        // Far from both POIs before the first frame runs, so that each test starts with no prompt
        // raised.
        walkTo(100);
        h().frames(2);
    }
    void TearDown() override {
        harness_.reset();
        Geoloc_Manager::resetStatics();
        PopupPOIWardController::resetStatics();
        Data360Manager::resetStatics();
    }
    engine::testing::Harness& h() { return *harness_; }

    // The visitor `metres` east of POI 2. East, because a float longitude holds
    // steps of 2 cm there where a float latitude holds steps of 40 cm.
    static void walkTo(double metres) {
        // The distance covered by one degree of longitude at this latitude, about 77.5 km, times
        // 1000 to get metres. For 9.9 m the longitude then moves by about 0.000128 degrees.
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
    static int openedPoi() {
        return engine::testing::findPath("Popup/Open")->getComponent<Kovra::POIButton>()->poiIndex;
    }
    // Counts the show requests that the fake hub recorded, whichever of the two endings they
    // carry. The count runs from the start of the test and never goes down.
    int shows() const {
        int n = 0;
        for (const auto& r : hub_->requests)
            if (r == "ShowPopupPOI@none" || r == "ShowPopupPOI@animator") ++n;
        return n;
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    // Both belong to objects in the scene and must not be used once harness_ is released.
    vestige::testing::FakeUiHub* hub_ = nullptr;
    engine::AudioSource* chime_ = nullptr;
};

TEST_F(ArrivalPrompt, WithinTenMetresThePromptIsRaisedOnceWithItsSound) {
    EXPECT_FALSE(chime_->isPlaying());
    walkTo(9.9);
    // Several frames within range, so a prompt raised anew on each frame would push the count
    // above 1.
    h().frames(5);
    // The margin covers the rounding of the longitude to float.
    EXPECT_NEAR(watcher("POI2").distanceToUser(), 9.9, 0.03);
    EXPECT_EQ(openedPoi(), 2) << "the pop-up's button opens POI 2";
    EXPECT_EQ(PopupPOIWardController::poiZoneIndex, 2);
    EXPECT_EQ(shows(), 1) << "the show animation starts once per approach";
    EXPECT_TRUE(chime_->isPlaying());
    // The hub only records requests, so the test sets by hand the state that a shown prompt has.
    group().interactable = true;  // the animation has shown it
    h().frames(5);
    EXPECT_EQ(shows(), 1);
}

TEST_F(ArrivalPrompt, ARefusalHoldsUntilTheVisitorIsMoreThanTenMetresAway) {
    walkTo(9.9);
    h().frames(2);
    ASSERT_EQ(shows(), 1);
    refusal().SetRefusToTrue();
    // Gives both watchers time to run. POI 1 sees the visitor as far away throughout, and would
    // clear the refusal if it did not check who had asked.
    h().frames(10);
    EXPECT_EQ(shows(), 1) << "declined: no new prompt while still near";
    EXPECT_TRUE(refusal().refus) << "POI 1, far away, does not clear POI 2's refusal";
    EXPECT_FALSE(h().logged("set refus to false"));

    walkTo(10.1);
    // One frame is enough to lift the refusal. At 10.1 m the rounding of about a centimetre cannot
    // bring the visitor back under 10 m.
    h().frames(1);
    EXPECT_GT(watcher("POI2").distanceToUser(), 10.0);
    EXPECT_FALSE(refusal().refus);
    EXPECT_TRUE(h().logged("POI 2 set refus to false"));
    // Leaving lifts the refusal but raises nothing; only the next approach does.
    EXPECT_EQ(shows(), 1);

    walkTo(9.9);
    h().frames(2);
    EXPECT_EQ(shows(), 2) << "coming back raises it again";
}

TEST_F(ArrivalPrompt, NeverRaisedWhileTheServiceIsNotRunning) {
    for (LocationStatus s : {LocationStatus::Stopped, LocationStatus::Initializing, LocationStatus::Failed}) {
        Input::state().locationStatus = s;
        // Well inside the 10 m, so the service status alone can hold the prompt back.
        walkTo(2);
        h().frames(5);
        EXPECT_EQ(shows(), 0) << static_cast<int>(s);
        EXPECT_FALSE(chime_->isPlaying()) << static_cast<int>(s);
        // -1 means that the visitor is in no POI's zone.
        EXPECT_EQ(PopupPOIWardController::poiZoneIndex, -1) << static_cast<int>(s);
    }
}

}  // namespace
