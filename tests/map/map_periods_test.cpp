// The map picture's periods: the blend set at once or gliding, the period
// buttons' cross-fade, the slider link, the selected button's outline, and the
// POI buttons' pictures by mode and visit.

#include "map_test_support.h"

#include "map/change_map_picto.h"
#include "model/outline_manager.h"
#include "platform/assets/material.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"

namespace {

using Kovra::ChangeMap;
using Kovra::Map_Manager;
using maptest::MapScene;

// Adds two light helpers to the shared scene: a material made in memory, and a scene that holds
// nothing but a Map_Manager. The glide tests can then call SwitchEpoque directly, with no
// controller or picture. The other tests go through loadMap or load their own scene text.
class MapPeriods : public MapScene {
protected:
    // Makes a new material at each call, so no blend carries over from another test. The shader is
    // looked up by the name that SetUp registered, so this must run inside a test body. _Blend is
    // written as 0 to give the glides a known start.
    std::shared_ptr<engine::Material> material() {
        auto m = std::make_shared<engine::Material>("m", engine::Shaders::find(ChangeMap::kShader));
        m->setFloat("_Blend", 0);
        return m;
    }
    // Reads the shared instance afresh at each call instead of keeping it, so call it once
    // loadManager has succeeded.
    Map_Manager* manager() { return Map_Manager::instance.get(); }
    bool loadManager() {
        return h().loadSceneText(
            R"(<scene name="S"><object name="Geography"><Map_Manager/></object></scene>)");
    }
};

TEST_F(MapPeriods, SwitchEpoqueSetsAtOnceOrGlides) {
    ASSERT_TRUE(loadManager());
    h().frames(1);
    auto m = material();
    manager()->SwitchEpoque(m, 0.5f, 0.5f, true);  // no change: no line, no glide
    h().frames(1);
    EXPECT_FALSE(h().logged("currentBlendValue"));
    EXPECT_FALSE(manager()->switchIsRunning());
    // With the last argument false the value is written inside the call itself, which is why it is
    // checked with no frame in between.
    manager()->SwitchEpoque(m, 0, 0.7f, false);
    EXPECT_FLOAT_EQ(m->getFloat("_Blend"), 0.7f);
    EXPECT_FALSE(h().logged("currentBlendValue"));

    // The log line is written by the call, while the blend moves only as frames run. The line is
    // therefore checked before the first frame and the value after it.
    manager()->SwitchEpoque(m, 0, 1, true);
    EXPECT_TRUE(h().logged("currentBlendValue = 0 -> 1"));
    h().frames(1);
    EXPECT_TRUE(manager()->switchIsRunning());
    const float early = m->getFloat("_Blend");
    // One step closes 2/60 of the gap: 1 - 58/60 gives about 0.033, inside the bounds. An
    // immediate set would give 1 and fail the second check.
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 0.1f);
    // The gap shrinks by a factor of (1 - 2/60) a frame: a little over 2 s.
    h().seconds(2.0f);
    // After some 121 steps the gap is (58/60)^121, about 0.017, so the glide is still short of its
    // end.
    EXPECT_LT(m->getFloat("_Blend"), 1);
    h().seconds(0.3f);
    // The factor alone would still leave about 0.009 after 139 steps and would not bring the blend
    // to exactly 1. The glide has to set its target itself once it is near enough, and then stop.
    EXPECT_FLOAT_EQ(m->getFloat("_Blend"), 1);
    EXPECT_FALSE(manager()->switchIsRunning());
}

TEST_F(MapPeriods, ANewGlideReplacesTheOneUnderWay) {
    ASSERT_TRUE(loadManager());
    h().frames(1);
    auto m = material();
    manager()->SwitchEpoque(m, 0, 1, true);
    h().frames(10);
    // The second starts from the value it is given, not from where the first got to.
    manager()->SwitchEpoque(m, 0.5f, 0.25f, true);
    EXPECT_TRUE(h().logged("currentBlendValue = 0.5 -> 0.25"));
    h().frames(1);
    // One step takes 0.5 to about 0.492. Had the first glide still been writing, it would have
    // pulled the value up towards 1.
    EXPECT_LT(m->getFloat("_Blend"), 0.5f);
    EXPECT_GT(m->getFloat("_Blend"), 0.25f);
    h().seconds(3);
    EXPECT_FLOAT_EQ(m->getFloat("_Blend"), 0.25f);  // the first glide never comes back
}

TEST_F(MapPeriods, TheMapOpensOnItsSecondTextureAndTheSliderGlidesWhenAsked) {
    ASSERT_TRUE(loadMap("guide", "maxZooming=\"50\" smoothBlend=\"true\""));
    engine::Material* m = controller()->mapImage()->material.get();
    ASSERT_TRUE(m);
    // map.mat stores _Blend as 0, so a 1 here can only have been written after the file was read.
    EXPECT_FLOAT_EQ(m->getFloat("_Blend"), 1);  // set when the map was created
    h().frames(2);
    controller()->ChangeMaterialBlend(0);
    EXPECT_TRUE(h().logged("currentBlendValue = 1 -> 0"));
    h().frames(1);
    // The first step leaves about 0.967. A link that ignored smoothBlend would already be at 0.
    EXPECT_GT(m->getFloat("_Blend"), 0.9f);
    h().seconds(3);
    EXPECT_FLOAT_EQ(m->getFloat("_Blend"), 0);
}

// Goes into the scene as an extra root object. Periods are counted from 1 in the order of the
// items, so a click on 2 asks for plan_2.
const char* kSwitcher = R"(
  <object name="Switcher"><RectTransform/><Image material="content:map.mat"/>
    <ChangeMap><maps><item>content:plan_1.png</item><item>content:plan_2.png</item>
      <item>content:plan_3.png</item></maps></ChangeMap>
  </object>)";

TEST_F(MapPeriods, APeriodButtonCrossFadesAndIgnoresClicksMeanwhile) {
    ASSERT_TRUE(loadMap("guide", "maxZooming=\"50\"", kSwitcher));
    h().frames(1);
    engine::SceneObject* switcher = engine::testing::findPath("Switcher");
    auto* change = switcher->getComponent<ChangeMap>();
    auto* img = switcher->getComponent<engine::Image>();
    EXPECT_EQ(img->material->getTexture("_Texture2")->name(), "plan_3");
    EXPECT_EQ(change->shownEpoque(), 3);

    change->onEpoqueButtonClick(2);
    EXPECT_TRUE(h().logged("switching to plan_2"));
    // Kept to be compared after the second click: a click that got through would have put another
    // material on the image. The image owns it, so the pointer is good only while that material
    // stays in place.
    engine::Material* fade = img->material.get();
    EXPECT_EQ(fade->shaderName(), ChangeMap::kShader);
    EXPECT_EQ(fade->getTexture("_MainTex")->name(), "plan_3");
    EXPECT_EQ(fade->getTexture("_Texture2")->name(), "plan_2");
    h().seconds(1);
    // Half way after one second means a fade of two seconds. At 60 frames a second each frame adds
    // 1/120, so the margin of 0.02 allows for about two frames.
    EXPECT_NEAR(fade->getFloat("_Blend"), 0.5f, 0.02f);
    change->onEpoqueButtonClick(1);  // during the fade: lost
    EXPECT_EQ(img->material.get(), fade);
    EXPECT_FALSE(h().logged("switching to plan_1"));
    // Brings the total to 2.1 s, just past the end of the fade.
    h().seconds(1.1f);
    EXPECT_FALSE(ChangeMap::SwitchIsRunning);
    EXPECT_TRUE(h().logged("isswitchrunning False"));
    EXPECT_EQ(fade->getTexture("_MainTex")->name(), "plan_2");  // the new period whatever the blend
    EXPECT_EQ(change->shownEpoque(), 2);

    // The period shown, chosen again, still fades between two copies of itself.
    h().frames(2);
    change->onEpoqueButtonClick(2);
    EXPECT_EQ(img->material->getTexture("_MainTex")->name(), "plan_2");
    EXPECT_EQ(img->material->getTexture("_Texture2")->name(), "plan_2");
    EXPECT_TRUE(ChangeMap::SwitchIsRunning);
    // A switcher gone mid-fade does not hold the next map's buttons back.
    engine::destroyNow(switcher);
    EXPECT_FALSE(ChangeMap::SwitchIsRunning);
}

TEST_F(MapPeriods, APeriodWithoutItsPictureIsNamedAtLoadAndTheOthersStillSwitch) {
    ASSERT_TRUE(loadMap("guide", "maxZooming=\"50\"", R"(
      <object name="Switcher"><RectTransform/><Image material="content:map.mat"/>
        <ChangeMap><maps><item>content:plan_1.png</item><item>content:gone.png</item>
          <item>content:plan_3.png</item></maps></ChangeMap>
      </object>)"));
    h().frames(1);
    auto* change = engine::testing::findPath("Switcher")->getComponent<ChangeMap>();
    // The loader names the file as the scene is read; the clicks add nothing.
    const int named = h().countLogged("gone.png");
    // How often the loader names the file is left open. What counts is that the number taken here
    // is the same at the end of the test.
    EXPECT_GE(named, 1);
    change->onEpoqueButtonClick(2);  // nothing to show: the plan stays as it is
    // If the flag went up for a period with no picture, the click on period 1 below would be
    // ignored.
    EXPECT_FALSE(ChangeMap::SwitchIsRunning);
    // The missing picture keeps its place in the list, so plan_3 is still period 3 and not period
    // 2.
    EXPECT_EQ(change->shownEpoque(), 3);
    change->onEpoqueButtonClick(1);
    EXPECT_TRUE(h().logged("switching to plan_1"));
    h().seconds(2.2f);
    EXPECT_EQ(change->shownEpoque(), 1);
    EXPECT_EQ(h().countLogged("gone.png"), named);
}

TEST_F(MapPeriods, TheSliderLinkDrivesItsMaterial) {
    // The stored 0.8 is neither the 0 expected after the first frame nor the 0.4 set later, so
    // each check proves that the link wrote the value.
    write("blend.mat",
          R"(<material shader="Unlit/MapSwitcher"><float name="_Blend" value="0.8"/></material>)");
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S"><object name="Link">
      <ChangeMapBlend mapMaterial="content:blend.mat"/></object></scene>)"));
    auto* link = engine::testing::findPath("Link")->getComponent<Kovra::ChangeMapBlend>();
    h().frames(1);
    EXPECT_FLOAT_EQ(link->mapMaterial->getFloat("_Blend"), 0);
    link->UpdateBlend(0.4f);
    EXPECT_FLOAT_EQ(link->mapMaterial->getFloat("_Blend"), 0.4f);
}

TEST_F(MapPeriods, OnlyThePressedPeriodButtonIsOutlined) {
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="S">
      <object name="EventSystem"><EventSystem/></object>
      <object name="Canvas"><Canvas/><RectTransform/>
        <object name="Periods"><RectTransform/><OutlineManager/>
          <object name="Epoque1"><RectTransform anchoredPosition="-300 0" sizeDelta="100 100"/><Image/><Button/>
            <Outline/></object>
          <object name="Epoque2"><RectTransform anchoredPosition="300 0" sizeDelta="100 100"/><Image/><Button/>
            <Outline/></object>
        </object>
      </object></scene>)"));
    h().frames(1);
    ASSERT_TRUE(OutlineManager::instance);
    // The scene text lists no outlines on the manager, so by the first frame it has gathered the
    // two beneath it.
    ASSERT_EQ(OutlineManager::instance->buttonsOutline.size(), 2u);
    auto outline = [](const char* b) {
        return engine::testing::findPath(std::string("Canvas/Periods/") + b)->getComponent<engine::Outline>();
    };
    ASSERT_TRUE(h().tap("Canvas/Periods/Epoque2"));
    // The call takes no argument, so the button pressed has to be known from the tap just before
    // it. The scene wires no click handler, hence the direct call.
    OutlineManager::instance->onButtonClick();
    EXPECT_FALSE(outline("Epoque1")->enabled());
    EXPECT_TRUE(outline("Epoque2")->enabled());
    ASSERT_TRUE(h().tap("Canvas/Periods/Epoque1"));
    OutlineManager::instance->onButtonClick();
    EXPECT_TRUE(outline("Epoque1")->enabled());
    EXPECT_FALSE(outline("Epoque2")->enabled());
}

TEST_F(MapPeriods, APoiButtonShowsItsModeAndVisit) {
    write("plan.xml",
          R"(<plan><poi id="3" x="45.7806" y="3.0804"/><poi id="1" x="45.7793" y="3.0795"/></plan>)");
    // The four pictures have the same pixels; the tests tell them apart by name alone, the final
    // "v" marking the visited one.
    for (const char* s : {"lud", "ludv", "gui", "guiv"})
        write(std::string(s) + ".png", maptest::solidPng(4, 4, 1, 2, 3));
    // Replaces the plain template that SetUp wrote under the same name. It has to be written
    // before loadMap, whose scene text refers to it.
    write("poi.prefab", R"(<object name="POIButton"><RectTransform sizeDelta="60 60"/><Image/><POIButton/>
      <ChangeMapPicto key="mode" ludiqueSprite="content:lud.png" ludiqueVisited="content:ludv.png"
                      guideSprite="content:gui.png" guideVisited="content:guiv.png"/></object>)");
    ASSERT_TRUE(loadMap("guide"));
    // Set before the first frame, so the visit is already known when the frames run and POI 3
    // differs from POI 1 at the first check.
    Kovra::TagManager::instance->AddTag("poi3_visited");
    h().frames(3);
    auto sprite = [](const char* b) {
        const engine::Sprite* s = engine::testing::findPath(std::string("MapCanvas/Frame/Buttons/") + b)
                                      ->getComponent<engine::Image>()
                                      ->sprite.get();
        return s ? s->name() : std::string("none");
    };
    EXPECT_EQ(sprite("POI3"), "guiv");
    EXPECT_EQ(sprite("POI1"), "gui");
    Kovra::TagManager::instance->AddTag("mode", "ludique");  // followed at once
    EXPECT_EQ(sprite("POI3"), "ludv");
    EXPECT_EQ(sprite("POI1"), "lud");
    Kovra::TagManager::instance->AddTag("mode", "casque");  // any other value leaves the pictures
    EXPECT_EQ(sprite("POI3"), "ludv");
}

}  // namespace
