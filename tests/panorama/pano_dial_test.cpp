// What the panorama description hands to the dial and to view control.

#include "panorama/epoque_button_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/pano.h"
#include "panorama_test_support.h"

#include "platform/ui/text.h"

#include <string>
#include <vector>

namespace {

using panotest::PanoramaScene;

// The template for one period's button. buttonLabels() reads the RichText of its child, so the
// label must stay a RichText.
const char* kButton = R"(<object name="EpoqueButton">
  <RectTransform anchoredPosition="0 -260" sizeDelta="80 80"/><Image/><Button/><EpoqueId/>
  <object name="Label"><RectTransform/><RichText/></object>
</object>)";

// The flag goes to the MoletteManager in the scene text, so one scene serves both builds and the
// two tests differ in nothing else.
std::string dial(bool gearBuild) {
    return std::string(R"(<object name="DialCanvas"><Canvas/><RectTransform/>
      <object name="DialRoot"><RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Dial"><RectTransform sizeDelta="470 470"/>
          <MoletteManager angleStart="30" gearBuild=")") +
           (gearBuild ? "true" : "false") + R"("/>
          <object name="Back"><RectTransform sizeDelta="470 470"/></object>
          <object name="Buttons"><RectTransform/>
            <EpoqueButtonManager moletteEpoqueTemplate="content:ui/epoque_button.prefab"/>
          </object>
        </object>
      </object>
    </object>)";
}

// Prepares three periods and a north angle but loads no scene, as the test chooses the build
// first.
class PanoDial : public PanoramaScene {
protected:
    void SetUp() override {
        PanoramaScene::SetUp();
        write("ui/epoque_button.prefab", kButton);
        write("POI2/Pano.xml", R"(<Pano><nom>Porte</nom>
          <epoque>Antiquité</epoque><epoque>[b]Moyen Âge[/b]</epoque><epoque>Aujourd'hui</epoque>
          <angleToNorth>-12.5</angleToNorth><assetbundle>2</assetbundle></Pano>)");
        // Faces for POI 2 in three periods, matching the three epoque elements.
        writeFaceArchive("poi_2", 2, 3);
        Data360Manager::POInum = 2;
    }
    // Labels come in sibling order, which is the reverse of the order in which the buttons were
    // placed.
    std::vector<std::string> buttonLabels() const {
        std::vector<std::string> out;
        engine::SceneObject* ring = engine::testing::findPath("DialCanvas/DialRoot/Dial/Buttons");
        for (const auto& b : ring->children())
            out.push_back(b->getComponentInChildren<engine::RichText>(true)->text);
        return out;
    }
};

}  // namespace

TEST_F(PanoDial, ThePeriodsGoToTheDialAndTheNorthToViewControl) {
    ASSERT_TRUE(loadPanoramaScene(dial(false)));
    h().frames(2);
    EXPECT_EQ(MoletteManager::instance->epoqueRange, 60);
    // Placed in order, each first among its siblings: the last label comes first.
    EXPECT_EQ(buttonLabels(), (std::vector<std::string>{"Aujourd'hui", "<b>Moyen Âge</b>", "Antiquité"}));
    // The north takes its own way to view control and does not pass through the dial.
    EXPECT_FLOAT_EQ(MouseLook::poiRotation, -12.5f);
}

TEST_F(PanoDial, TheHeadsetBuildLeavesTheDialAloneButTakesTheNorth) {
    ASSERT_TRUE(loadPanoramaScene(dial(true)));
    h().frames(2);
    // The periods are still read and counted. What the headset build skips is handing them to the
    // dial: its range stays 0 and no button is made.
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 3);
    EXPECT_EQ(MoletteManager::instance->epoqueRange, 0) << "not initialised";
    EXPECT_TRUE(buttonLabels().empty());
    EXPECT_FLOAT_EQ(MouseLook::poiRotation, -12.5f);
}
