/*
 * Builds a small panorama scene in memory and checks how the period dial turns its angle into a
 * nearest period, a pair of periods to blend and a blend value. The tests call load() first, then
 * move the dial by writing the static Data360Manager::moletteAngle, by dragging the knob or by
 * tapping a period button. The results arrive along separate paths: bound scene calls reach
 * BlendRecorder, the tag store holds the current period, and Rebuilt counts XML refreshes. Angle,
 * pair and nearest period are static members, so expectations start from the state load() leaves
 * behind.
 */
#include "view_test_support.h"

#include "core/tag_object.h"
#include "core/xml_refresher.h"
#include "panorama/epoque_button_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/molette_manager.h"
#include "platform/assets/object_template.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Vec2;
using engine::Vec3;
using Kovra::TagManager;
using panotest::PanoramaTest;

namespace {

// Stands where the panorama's blender sits: records what the dial's events
// hand it through the calls bound in the scene.
class BlendRecorder : public engine::Behaviour {
public:
    // Blend values in order of arrival; the table test clears them before each step to count one
    // per update.
    std::vector<float> blends;
    // Each entry is the lower period of a blended pair: 2 means periods 2 and 3. With three
    // periods the value stays at 1 or 2.
    std::vector<int> pairs;
    void UpdateBlend(float v) { blends.push_back(v); }
    void updatePano(int epoque) { pairs.push_back(epoque); }
};

// An XML-bound object on the refresher's list.
class Rebuilt : public Kovra::TAGObject {
public:
    // Goes up by one per Refresh(), so a test can tell a single rebuild from a repeated one.
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

// The fixture's constructor runs for each test while the registry outlives them, so the lookup
// keeps the type from being added twice. The op names are what the scene's call elements refer to
// after "BlendRecorder.".
void registerTestTypes() {
    if (engine::Registry::find("BlendRecorder")) return;
    engine::Registry::add<BlendRecorder>("BlendRecorder", "Behaviour")
        .op("UpdateBlend", &BlendRecorder::UpdateBlend)
        .op("updatePano", &BlendRecorder::updatePano);
}

// A dial of radius 200 (its first child is 470 wide) in the middle of the
// screen, with its knob and its button ring.
std::string dialScene(int periods, bool snapOnRelease = false, bool gearBuild = false) {
    // The literal is cut open to splice in the period count and the two flags. Back has to stay
    // the first child of Dial, since the radius comes from that child's width.
    return R"(<scene name="Pano360">
  <object name="Managers"><TagManager/><Data360Manager epoqueCount=")" +
           std::to_string(periods) + R"("/><XMLRefresher/><Input_Manager/><EventSystem/></object>
  <object name="Rec" id="rec"><BlendRecorder/></object>
  <object name="Canvas"><Canvas/><RectTransform/>
    <object name="DialRoot">
      <RectTransform anchorMin="0 0" anchorMax="1 1"/>
      <object name="Dial" id="dial">
        <RectTransform sizeDelta="470 470"/>
        <MoletteManager _stickTransform="#knob" angleStart="30" snapOnRelease=")" +
           (snapOnRelease ? "true" : "false") + R"(" gearBuild=")" + (gearBuild ? "true" : "false") + R"(">
          <OnMoletteValueChanged><call target="#rec" method="BlendRecorder.UpdateBlend"/></OnMoletteValueChanged>
          <OnEpoqueChanged><call target="#rec" method="BlendRecorder.updatePano"/></OnEpoqueChanged>
        </MoletteManager>
        <object name="Back"><RectTransform sizeDelta="470 470"/></object>
        <object name="Buttons"><RectTransform/><EpoqueButtonManager/></object>
        <object name="Knob" id="knob"><RectTransform sizeDelta="60 60"/><Image/></object>
      </object>
    </object>
  </object>
</scene>)";
}

// The flag starts false, so a true reading after a drag was set by the drag.
const char* kKnobController = R"(<animator default="Idle">
  <parameter name="MoletteTouched" type="bool" default="false"/>
  <state name="Idle"/>
</animator>)";

// The button lies 260 straight below its parent's centre, which is angle 0 on the dial; turning it
// round the centre gives its place on the ring.
const char* kButton = R"(<object name="EpoqueButton">
  <RectTransform anchoredPosition="0 -260" sizeDelta="80 80"/><Image/><Button/><EpoqueId/>
  <object name="Label"><RectTransform/><RichText/></object>
</object>)";

class Dial : public PanoramaTest {
protected:
    // Registration has to come before load(), because the scene text names BlendRecorder as a
    // component.
    Dial() { registerTestTypes(); }

    // The scene text carries no animator and no refreshable object, so both are added here, before
    // init() runs and the two frames settle the layout.
    void load(int periods, bool snapOnRelease = false) {
        ASSERT_TRUE(h().loadSceneText(dialScene(periods, snapOnRelease)));
        dial_ = MoletteManager::instance.get();
        ASSERT_NE(dial_, nullptr);
        auto* animator = h().find("Canvas/DialRoot/Dial/Knob")->addComponent<engine::Animator>();
        animator->setController(engine::AnimatorController::parse(kKnobController, "knob.animator.xml"));
        knobAnimator_ = animator;
        rec_ = h().find("Rec")->getComponent<BlendRecorder>();
        rebuilt_ = engine::SceneObject::create("PictoManager")->addComponent<Rebuilt>();
        Kovra::XMLRefresher::instance->xmlToRefresh.push_back(rebuilt_);
        dial_->init();
        h().frames(2);
    }
    std::string epoque() const { return TagManager::instance->GetTag("epoque"); }
    // Screen point of the knob (the canvas is an overlay: world units are pixels).
    Vec2 knob() const { return dial_->_stickTransform->position().xy(); }

    // These pointers are borrowed from the scene that load() built and are null before it; they
    // must not be used once another scene is loaded.
    MoletteManager* dial_ = nullptr;
    engine::Animator* knobAnimator_ = nullptr;
    BlendRecorder* rec_ = nullptr;
    Rebuilt* rebuilt_ = nullptr;
};

}  // namespace

TEST_F(Dial, AnglesOfThreePeriodsWithAngleStart30) {
    load(3);
    // The attribute 30 leaves the same gap at both ends: the start is 180 - 30 = 150 and the end
    // is 30. Three periods make two steps, so each spans (150 - 30) / 2 = 60 degrees.
    EXPECT_EQ(Data360Manager::angleStart, 150);
    EXPECT_EQ(Data360Manager::angleEnd, 30);
    EXPECT_EQ(dial_->epoqueRange, 60);
    EXPECT_EQ(Data360Manager::moletteAngle, 150);  // on period 1
    EXPECT_EQ(Data360Manager::distance, 200);
    EXPECT_EQ(dial_->targetAngle(1), 150);
    EXPECT_EQ(dial_->targetAngle(2), 90);
    EXPECT_EQ(dial_->targetAngle(3), 30);
    // The knob sits on its circle at the angle.
    const Vec2 centre = h().find("Canvas/DialRoot/Dial")->transform().position().xy();
    const Vec2 offset = knob() - centre;
    // Angles run from straight down toward the left, so 150 puts the knob at about (-100, 173),
    // upper left, and 30 puts it lower left.
    EXPECT_NEAR(offset.x, -200 * std::sin(150 * engine::kDeg2Rad), 0.01f);
    EXPECT_NEAR(offset.y, -200 * std::cos(150 * engine::kDeg2Rad), 0.01f);
}

TEST_F(Dial, UpdateEpoqueTable) {
    struct Case {
        float angle;
        int nearest;
        int pair;
        float blend;
    };
    // Walked from period 1 to the last period and back: halves round to even.
    const Case cases[] = {
        {150, 1, 1, 0},   {120, 1, 1, 0.5f}, {89.9f, 2, 2, 0.1f / 60},  {90, 2, 2, 0},
        {60, 3, 2, 0.5f}, {30, 3, 2, 1},     {60.1f, 2, 2, 29.9f / 60}, {150, 1, 1, 0},
    };
    // The rounding works on steps from period 1: 120 gives (150 - 120) / 60 = 0.5, which goes to 0
    // and period 1, while 60 gives 1.5, which goes to 2 and period 3. At 30 the pair stays 2 with
    // blend 1, as the last period has no successor.
    load(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Only the blends are cleared; the pairs pile up over the whole walk for the check after
        // the loop.
        rec_->blends.clear();
        Data360Manager::moletteAngle = c.angle;
        dial_->updateEpoque();
        EXPECT_EQ(MoletteManager::currentEpoque, c.nearest);
        EXPECT_EQ(MoletteManager::panoCurrentEpoque, c.pair);
        ASSERT_EQ(rec_->blends.size(), 1u);
        EXPECT_NEAR(rec_->blends[0], c.blend, 1e-4f);
        EXPECT_EQ(epoque(), "epoque" + std::to_string(c.nearest));
    }
    // The pair reached the blender each time it changed, not more.
    EXPECT_EQ(rec_->pairs, (std::vector<int>{2, 1}));
}

TEST_F(Dial, ANewNearestPeriodSetsTheTagAndRebuildsTheXmlObjectsOnce) {
    load(3);
    Data360Manager::moletteAngle = 120;
    dial_->updateEpoque();
    EXPECT_EQ(epoque(), "epoque1");
    // Rebuilt joined the list before init(), so zero also shows that initialising the dial
    // refreshed nothing.
    EXPECT_EQ(rebuilt_->refreshes, 0);
    Data360Manager::moletteAngle = 89.9f;
    dial_->updateEpoque();
    EXPECT_EQ(epoque(), "epoque2");
    EXPECT_EQ(rebuilt_->refreshes, 1);
    Data360Manager::moletteAngle = 80;
    dial_->updateEpoque();
    EXPECT_EQ(rebuilt_->refreshes, 1) << "same nearest period: nothing rebuilt";
}

TEST_F(Dial, DraggingTheKnobBlendsAndStopsAtEitherEnd) {
    load(3);
    const Vec2 start = knob();
    // Down and round: toward the last period, far beyond it.
    h().input().drag(start, start + Vec2{0, -900}, 40);
    h().frames(10);
    EXPECT_FALSE(Data360Manager::moletteRelease) << "held while dragged";
    h().frames(40);
    EXPECT_TRUE(Data360Manager::moletteRelease);
    EXPECT_EQ(Data360Manager::moletteAngle, 30);
    EXPECT_EQ(epoque(), "epoque3");
    EXPECT_EQ(rec_->pairs, (std::vector<int>{2}));
    EXPECT_NEAR(rec_->blends.back(), 1, 1e-4f);
    // Up again, beyond period 1.
    h().drag(knob(), knob() + Vec2{0, 1200}, 0.6f);
    EXPECT_EQ(Data360Manager::moletteAngle, 150);
    EXPECT_EQ(epoque(), "epoque1");
}

TEST_F(Dial, TheFirstDragAloneSetsMoletteTouched) {
    load(3);
    h().drag(knob(), knob() + Vec2{0, -100}, 0.2f);
    EXPECT_TRUE(knobAnimator_->getBool(MoletteManager::kTouchedFlag));
    // Resetting the flag by hand makes a second setting visible.
    knobAnimator_->setBool(MoletteManager::kTouchedFlag, false);
    h().drag(knob(), knob() + Vec2{0, -100}, 0.2f);
    EXPECT_FALSE(knobAnimator_->getBool(MoletteManager::kTouchedFlag));
}

TEST_F(Dial, AReleasedKnobSnapsToAPeriodInItsZoneAndThenRestsStill) {
    load(3, true);
    // Snapping zones: 12° either side of 150, 90 and 30.
    Data360Manager::moletteAngle = 100;
    dial_->release = true;
    h().frames(1);
    EXPECT_TRUE(dial_->moving());
    EXPECT_TRUE(h().engine().wakeState().frameSoon) << "a gliding knob asks for frames";
    h().seconds(3);
    EXPECT_EQ(Data360Manager::moletteAngle, 90);
    EXPECT_EQ(epoque(), "epoque2");
    h().frames(1);
    EXPECT_FALSE(dial_->moving()) << "a dial at rest asks for no frames";

    Data360Manager::moletteAngle = 75;  // between zones
    h().seconds(1);
    EXPECT_EQ(Data360Manager::moletteAngle, 75);
    EXPECT_FALSE(dial_->moving());
}

TEST_F(Dial, PeriodButtonsSitAtTheirPeriodsAndGlideTheKnobThere) {
    load(3);
    auto button = engine::ObjectTemplate::parse("EpoqueButton", kButton, "test");
    ASSERT_TRUE(button);
    // PlaceButtons builds from this template, so it is assigned first.
    EpoqueButtonManager::instance->moletteEpoqueTemplate = engine::AssetRef<engine::ObjectTemplate>(button);
    EpoqueButtonManager::instance->PlaceButtons({"<b>Antiquité</b>", "Moyen Âge", "Aujourd'hui"});
    h().frames(1);

    engine::SceneObject* ring = h().find("Canvas/DialRoot/Dial/Buttons");
    ASSERT_EQ(ring->children().size(), 3u);
    const Vec2 centre = ring->transform().position().xy();
    engine::SceneObject* third = nullptr;
    for (const auto& child : ring->children()) {
        const int k = child->getComponent<EpoqueId>()->epoqueId;
        const float angle = (150 - 60 * (k - 1)) * engine::kDeg2Rad;
        const Vec2 at = child->transform().position().xy() - centre;
        SCOPED_TRACE(k);
        EXPECT_NEAR(at.x, -260 * std::sin(angle), 0.05f);
        EXPECT_NEAR(at.y, -260 * std::cos(angle), 0.05f);
        // Round the dial, but upright: every label reads level, none upside down.
        const engine::Quat turned = child->transform().rotation();
        // A level rotation has w of 1 or -1, since a quaternion and its negative are the same
        // turn.
        EXPECT_NEAR(std::abs(turned.w), 1, 1e-5f) << turned.z;
        if (k == 3) third = child.get();
    }
    // Later buttons go first among their siblings.
    EXPECT_EQ(ring->children().front()->getComponent<EpoqueId>()->epoqueId, 3);
    EXPECT_EQ(ring->children().back()->getComponentInChildren<engine::RichText>()->text, "<b>Antiquité</b>");

    ASSERT_NE(third, nullptr);
    h().tap(third->transform().position().xy());
    EXPECT_EQ(engine::EventSystem::currentSelected(), third);
    h().seconds(3);
    EXPECT_EQ(Data360Manager::moletteAngle, 30);
    EXPECT_EQ(epoque(), "epoque3");
    EXPECT_EQ(rebuilt_->refreshes, 2) << "through period 2 to period 3";
    // The pair changes once, on reaching period 2, and stays there up to period 3.
    EXPECT_EQ(rec_->pairs, (std::vector<int>{2}));
}

TEST_F(Dial, HiddenWithOnePeriodAndInTheHeadsetBuild) {
    load(1);
    EXPECT_FALSE(h().find("Canvas/DialRoot/Dial")->activeSelf());

    // This scene bypasses load(), so no explicit init() is needed for the hiding. Here the parent
    // DialRoot goes inactive, whereas a single period hides only Dial.
    ASSERT_TRUE(h().loadSceneText(dialScene(3, false, true)));
    EXPECT_TRUE(Data360Manager::gearBuild);
    EXPECT_FALSE(h().find("Canvas/DialRoot")->activeSelf());
}
