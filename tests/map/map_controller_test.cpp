// The site map built from plan.xml: where the buttons go, which POIs the mode
// shows, what bad content costs, the period names, pan and zoom.

#include "map_test_support.h"

#include "map/poi_button.h"
#include "platform/engine/camera.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <cmath>

namespace {

using Kovra::Map_Controller;
using maptest::MapScene;

const char* kPlan = R"(<plan>
  <epoque>Antiquité</epoque><epoque>[b]Moyen Âge[/b]</epoque><epoque>Aujourd'hui</epoque>
  <poi id="1" x="45.779" y="3.079"><nom>Coin</nom></poi>
  <poi id="2" x="45.78" y="3.08"><nom>Centre</nom></poi>
  <poi id="3" x="45.7806" y="3.0804" onMap="false"><nom>Caché</nom></poi>
  <poi_vuforia id="6" x="45.7801" y="3.0801"><nom>Tableau</nom></poi_vuforia>
  <poi id="4" x="45.7804" y="3.0793"><nom>Tour</nom></poi>
</plan>)";

engine::Vec3 localOf(engine::SceneObject* o) { return o->transform().localPosition(); }

TEST_F(MapScene, ButtonsTakeTheirPlaceFromTheCoordinates) {
    write("plan.xml", kPlan);
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    // A square 64-texel map covering the 1920 x 1080 frame: 1920 units a side.
    EXPECT_FLOAT_EQ(Map_Controller::planeWidth, 1920);
    EXPECT_FLOAT_EQ(Map_Controller::planeHeight, 1920);
    EXPECT_FLOAT_EQ(Map_Controller::mapWidth, 64);
    EXPECT_EQ(buttonNames(), (std::vector<std::string>{"POI1", "POI2", "POI4"}));
    struct Case {
        const char* button;
        float x, y;
    };
    const Case cases[] = {
        {"POI1", -960, 960},  // the lower corner: left (latitude), top (longitude)
        {"POI2", 0, 0},       // the middle of the corner range
        {"POI4", 1920 * 0.2f, -1920 * (0.15f - 0.5f)},
    };
    for (const Case& c : cases) {
        engine::SceneObject* b = buttons()->find(c.button);
        ASSERT_TRUE(b) << c.button;
        EXPECT_NEAR(localOf(b).x, c.x, 4) << c.button;
        EXPECT_NEAR(localOf(b).y, c.y, 4) << c.button;
        EXPECT_EQ(b->getComponent<Kovra::POIButton>()->getPoiIndex(), c.button[3] - '0');
    }
    // From now on the period material alone draws the picture.
    EXPECT_FALSE(controller()->mapImage()->sprite);
    EXPECT_EQ(Data360Manager::instance->epoqueCount, 3);
}

TEST_F(MapScene, TheModeChoosesTheButtons) {
    write("plan.xml", kPlan);
    struct Case {
        const char* mode;
        std::vector<std::string> tags;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"guide", {}, {"POI1", "POI2", "POI4"}},
        {"ludique", {}, {}},
        {"ludique", {"poi4unlocked"}, {"POI4"}},
        {"ludique",
         {"poi4unlocked", "poi3unlocked", "poi1unlocked"},
         {"POI1", "POI4"}},                     // 3 stays off the map
        {"autre", {"poi2unlocked"}, {"POI2"}},  // anything but "guide" is the playful visit
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadMap(c.mode));
        for (const auto& t : c.tags) Kovra::TagManager::instance->AddTag(t);
        h().frames(2);
        EXPECT_EQ(buttonNames(), c.buttons) << c.mode << " with " << c.tags.size() << " unlocks";
    }
}

TEST_F(MapScene, BadPoisAreNamedAndTheOthersPlaced) {
    write("plan.xml", R"(<plan>
      <poi id="1" x="45.779" y="3.079"/>
      <poi id="2" x="45.78"/>
      <poi id="3" x="45,7806" y="3.0804"/>
      <poi id="deux" x="45.78" y="3.08"/>
      <poi id="5" x="45.7795" y="3.0806"/>
    </plan>)");
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    EXPECT_EQ(buttonNames(), (std::vector<std::string>{"POI1", "POI5"}));
    EXPECT_EQ(h().countLogged("plan.xml:3: poi 2 has no coordinate y"), 1);
    EXPECT_EQ(h().countLogged("plan.xml:4: poi 3 has a coordinate x '45,7806' that is not a number"), 1);
    EXPECT_EQ(h().countLogged("plan.xml:5: a poi without a whole-number id ('deux')"), 1);
    // The same issues come back from the map's reader, for whoever gathers them.
    const auto maps = engine::SceneObject::findObjectsOfType<Map_Controller>();
    ASSERT_EQ(maps.size(), 1u);
    using L = engine::log::Level;
    EXPECT_EQ(maps[0]->lastRead.issues,
              (std::vector<engine::ReadIssue>{
                  {"plan.xml", 3, "poi 2 has no coordinate y: it has no button on the map", L::Warning},
                  {"plan.xml", 4,
                   "poi 3 has a coordinate x '45,7806' that is not a number: it has no button on the map",
                   L::Warning},
                  {"plan.xml", 5, "a poi without a whole-number id ('deux') has no button", L::Warning}}));
}

// Each pin carries its POI's name in the visit's language: the first "nom"
// of that language (or of a group of it), without the blanks round it, the
// markup brackets as rich text; a POI with no name in that language has a
// bare pin, its plate hidden rather than empty.
TEST_F(MapScene, EachPinShowsItsPoisNameInTheVisitLanguage) {
    write("poi.prefab", R"(<object name="POIButton"><RectTransform sizeDelta="60 60"/><Image/><POIButton/>
      <object name="Name"><RectTransform/><Image/>
        <object name="Label"><RectTransform/><RichText/></object>
      </object></object>)");
    write("plan.xml", R"(<plan>
      <poi id="1" x="45.779" y="3.079"><nom tags="FR">La porte</nom><nom tags="EN">The gate</nom></poi>
      <poi id="2" x="45.78" y="3.08"><nom tags="EN">
          The [b]courtyard[/b]
        </nom><nom tags="FR"> La cour </nom></poi>
      <poi id="3" x="45.7806" y="3.0804"><nom tags="FR">Le donjon</nom></poi>
      <poi id="4" x="45.7804" y="3.0793"><groupe tags="FR,EN"><nom>Tour</nom></groupe></poi>
    </plan>)");
    struct Case {
        const char* langue;
        std::vector<std::string> names;  // POI 1 to 4
    };
    const Case cases[] = {
        {"FR", {"La porte", "La cour", "Le donjon", "Tour"}},
        {"EN", {"The gate", "The <b>courtyard</b>", "", "Tour"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadMap("guide"));
        Kovra::TagManager::instance->AddTag("langue", c.langue);
        h().frames(2);
        ASSERT_EQ(buttonNames(), (std::vector<std::string>{"POI1", "POI2", "POI3", "POI4"})) << c.langue;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            const std::string button = "POI" + std::to_string(i + 1);
            engine::SceneObject* plate = buttons()->find(button + "/Name");
            ASSERT_TRUE(plate) << button;
            EXPECT_EQ(plate->find("Label")->getComponent<engine::RichText>()->text, c.names[i])
                << c.langue << " " << button;
            EXPECT_EQ(plate->activeSelf(), !c.names[i].empty()) << c.langue << " " << button;
        }
    }
}

TEST_F(MapScene, WithoutPlanTheMapStillPansAndShowsTheVisitor) {
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    EXPECT_EQ(h().countLogged("plan.xml"), 1);
    EXPECT_TRUE(buttonNames().empty());
    // The visitor still moves on the map.
    Kovra::Geoloc_Manager::Spotted = true;
    Kovra::Geoloc_Manager::Currend_coord = {45.7805f, 3.0805f};
    h().frames(1);
    EXPECT_NEAR(Kovra::Map_Manager::UserMapPos.x, 1920 * 0.25f, 4);
    EXPECT_NEAR(Kovra::Map_Manager::UserMapPos.y, 1920 * 0.25f, 4);
    // And a drag still pans it (the frame is taller than the screen).
    h().drag({960, 540}, {960, 340}, 0.3f);
    EXPECT_LT(localOf(frame()).y, -50);
}

TEST_F(MapScene, PanAndZoomStayInsideTheMap) {
    write("plan.xml", kPlan);
    ASSERT_TRUE(loadMap("guide"));
    h().frames(5);
    EXPECT_EQ(localOf(frame()), (engine::Vec3{0, 0, 0}));  // nothing touched, nothing moved
    // The 1920-unit square over a 1920 x 1080 view: 420 units to spare up and
    // down, none sideways.
    h().drag({960, 300}, {1500, 1000}, 0.4f);
    h().frames(2);
    EXPECT_FLOAT_EQ(localOf(frame()).x, 0);
    EXPECT_FLOAT_EQ(localOf(frame()).y, 420);
    h().drag({960, 1000}, {960, 100}, 0.4f);
    EXPECT_FLOAT_EQ(localOf(frame()).y, -420);
    // Spreading two fingers brings the map closer, never beyond the limit.
    const float limit = controller()->limitDistance();
    EXPECT_GT(limit, 0);
    h().pinch({960, 540}, 100, 900, 0.5f);
    h().frames(2);
    const engine::Vec3 zoomed = localOf(frame());
    EXPECT_LT(zoomed.z, 0);
    EXPECT_GE(zoomed.z, -limit);
    // Closer, the map shows less of itself: it may now pan sideways as well.
    h().drag({400, 540}, {1700, 540}, 0.4f);
    EXPECT_GT(localOf(frame()).x, 0);
    for (int i = 0; i < 4; ++i) h().pinch({960, 540}, 100, 1000, 0.3f);
    EXPECT_FLOAT_EQ(localOf(frame()).z, -limit);
}

TEST_F(MapScene, ADragStartedOnAButtonDoesNotPan) {
    write("plan.xml", kPlan);
    ASSERT_TRUE(loadMap("guide"));
    h().frames(2);
    const auto at = engine::testing::Harness::screenPointOf()(*buttons()->find("POI2"));
    ASSERT_TRUE(at);
    h().drag(*at, *at + engine::Vec2{0, -300}, 0.3f);
    EXPECT_FLOAT_EQ(localOf(frame()).y, 0);
}

TEST_F(MapScene, ThePeriodNamesGoToTheDial) {
    write("plan.xml", kPlan);
    write("epoque_button.prefab", R"(<object name="EpoqueButton"><RectTransform sizeDelta="80 80"/>
      <Image/><Button/><EpoqueId/><object name="Label"><RectTransform/><RichText/></object></object>)");
    ASSERT_TRUE(loadMap("guide", "maxZooming=\"50\"", R"(
      <object name="DialCanvas"><Canvas/><RectTransform/>
        <object name="Dial"><RectTransform sizeDelta="470 470"/><MoletteManager angleStart="30"/>
          <object name="Buttons"><RectTransform/>
            <EpoqueButtonManager moletteEpoqueTemplate="content:epoque_button.prefab"/></object>
        </object>
      </object>)"));
    h().frames(2);
    std::vector<std::string> labels, origins;
    for (const auto& b : engine::testing::findPath("DialCanvas/Dial/Buttons")->children()) {
        const engine::RichText* label = b->getComponentInChildren<engine::RichText>(true);
        labels.push_back(label->text);
        origins.push_back(label->textOrigin() ? label->textOrigin()->place() : "code");
    }
    // Each placed first among its siblings: the last period comes first.
    EXPECT_EQ(labels, (std::vector<std::string>{"Aujourd'hui", "<b>Moyen Âge</b>", "Antiquité"}));
    // As the panorama's, each label keeps the place of its "epoque" element.
    EXPECT_EQ(origins, (std::vector<std::string>(3, "plan.xml:2")));
}

}  // namespace
