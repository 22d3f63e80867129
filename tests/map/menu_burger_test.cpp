// The POI menu built from "plan.xml": every POI, "poi" and "poi_vuforia"
// alike, in the order of their ids (equal ids keep the file's order, "poi"
// ones first), names trimmed and in capitals, then the fixed scale-model entry.
#include "core/tag_manager.h"
#include "map/menu_burger_manager.h"
#include "map/poi_button.h"
#include "map/register_map_types.h"
#include "panorama/picto_3d_object.h"
#include "platform/assets/assets.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

namespace {

using engine::SceneObject;
using Kovra::MenuBurgerManager;

// The template each menu entry is made from. entries() reads the label, the POIButton, the Icon
// object and the layout group's padding from the copies, and uses the layout group without a null
// test, so the root must keep one.
constexpr const char* kButton = R"(<prefab><object name="Button">
  <RectTransform sizeDelta="600 90"/><HorizontalLayoutGroup/><POIButton/>
  <object name="Icon"><RectTransform/><Image/></object>
  <object name="Label"><RectTransform/><Text/></object>
</object></prefab>)";

// The ids are out of order and id 2 occurs three times. In French the EN group drops out, leaving
// ids 1, 2, 2, 3, 4, 5; "vitrail" stands before "la cour" here but comes after it in the menu,
// because it is a poi_vuforia.
constexpr const char* kPlan = R"(<plan>
  <poi id="3" x="45.7806" y="3.0804"><nom> Chapelle </nom></poi>
  <poi id="1" x="45.7793" y="3.0795"><nom>La porte</nom><icone>porte</icone></poi>
  <poi_vuforia id="2"><nom>vitrail</nom></poi_vuforia>
  <groupe tags="EN"><poi id="2"><nom>the yard</nom></poi></groupe>
  <groupe tags="FR"><poi id="2"><nom>la cour</nom></poi></groupe>
  <poi id="5" onMap="false"><nom>église</nom></poi>
  <poi id="4"/>
</plan>)";

class PoiMenu : public ::testing::Test {
protected:
    // Can run several times in one test, as the language loops do. A failed ASSERT in here leaves
    // only build(), not the calling test, so callers check that the list is not empty before using
    // its last entry.
    void build(const std::string& langue) {
        std::filesystem::create_directories(dir_.path() + "/ui");
        vestige::testing::writeFile(dir_.file("ui/menu_button.prefab"), kButton);
        vestige::testing::writeFile(dir_.file("plan.xml"), kPlan);
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMapTypes();
        ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="SCENE_PLAN">
          <object name="Managers"><TagManager/></object>
          <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform/>
            <object name="Menu"><RectTransform/>
              <MenuBurgerManager menuBurgerButtonTemplate="content:ui/menu_button.prefab" menuBurger="#list"/>
              <object name="List" id="list"><RectTransform/><VerticalLayoutGroup/></object>
            </object>
          </object></scene>)"));
        // The TagManager comes with the scene, so the language can only be set after the load; it
        // has to be there before the frames run, since the menu's names depend on it.
        Kovra::TagManager::instance->AddTag("langue", langue);
        harness_->frames(2);
    }
    struct Entry {
        std::string label;
        int poi;    // -1: no POI button
        bool icon;  // the icon image is still there
        float paddingLeft;
    };
    // Flattens the live list into plain values. A missing label or POI button becomes a marker
    // value, so it shows up as a failed comparison instead of a null access.
    static std::vector<Entry> entries() {
        std::vector<Entry> out;
        for (const auto& b : engine::testing::findPath("Canvas/Menu/List")->children()) {
            Entry e;
            const auto* label = b->getComponentInChildren<engine::Text>(true);
            e.label = label ? label->text : "<no label>";
            const auto* poi = b->getComponent<Kovra::POIButton>();
            e.poi = poi ? poi->poiIndex : -1;
            // Tests that the Icon object exists, not that it has a picture: POI 1 counts as having
            // an icon although its sprite is empty.
            e.icon = b->find("Icon") != nullptr;
            e.paddingLeft = b->getComponent<engine::HorizontalLayoutGroup>()->paddingLeft;
            out.push_back(e);
        }
        return out;
    }
    void TearDown() override {
        // The scene goes first, so no scene object is alive when the assets it used are unloaded.
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(PoiMenu, EveryPoiInIdOrderInCapitalsThenTheScaleModel) {
    build("FR");
    const auto list = entries();
    struct Want {
        const char* label;
        int poi;
        bool icon;
    };
    // Only POI 1 has an "icone" element, so the others lose their Icon object and get the padding
    // of 85. POI 4 has no name and shows a single space. POI 5 is listed despite onMap="false",
    // which does not filter the menu.
    const Want want[] = {
        {"LA PORTE", 1, true},
        {"LA COUR", 2, false},
        {"VITRAIL", 2, false},
        {"CHAPELLE", 3, false},
        {" ", 4, false},
        {"ÉGLISE", 5, false},
        {"ÉGLISE PRIEURALE EN 3D", -1, false},
    };
    // Six French POIs and the scale model make 7. It must be fatal, because the loop indexes both
    // lists with the same i.
    ASSERT_EQ(list.size(), std::size(want));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].label, want[i].label) << i;
        EXPECT_EQ(list[i].poi, want[i].poi) << i;
        EXPECT_EQ(list[i].icon, want[i].icon) << i;
        EXPECT_FLOAT_EQ(list[i].paddingLeft, want[i].icon ? 0 : 85) << i;
    }
    // Raised by POI 4, the one element without a "nom".
    EXPECT_TRUE(harness_->logged("Le nom du POI n'a pas été trouvé"));
    // The missing icon archive leaves the icon empty; the entry still works.
    const SceneObject* first = engine::testing::findPath("Canvas/Menu/List")->children().front().get();
    EXPECT_FALSE(first->find("Icon")->getComponent<engine::Image>()->sprite);

    const SceneObject* model = engine::testing::findPath("Canvas/Menu/List")->children().back().get();
    const auto* picto = model->getComponent<Kovra::Picto3DObject>();
    ASSERT_NE(picto, nullptr);
    // The description's path is written with a backslash here, while a label's origin names the
    // same file with a forward slash.
    EXPECT_EQ(picto->pictoWithXML, "POI1\\Maquette.xml");
    EXPECT_EQ(picto->id, 123);
}

TEST_F(PoiMenu, TheScaleModelEntryInEnglishForAnyOtherLanguage) {
    // "DE" stands for a language with no name of its own. No model description is written in this
    // test, so the entry falls back to its fixed English name.
    for (const char* langue : {"EN", "DE"}) {
        build(langue);
        const auto list = entries();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.back().label, "THE PRIORY CHURCH IN 3D") << langue;
        // Assigning a new harness in build() would construct it while the old one is still alive;
        // the reset ends the old scene first.
        harness_.reset();
    }
}

// A model description that names itself gives the entry's name in each
// language, in capitals like the others, keeping its place in the file.
TEST_F(PoiMenu, TheScaleModelEntryTakesItsNameFromTheModelsDescription) {
    // Written once, before the first build(): the folder outlives each harness, so all three
    // rounds read the same description.
    std::filesystem::create_directories(dir_.path() + "/POI1");
    vestige::testing::writeFile(dir_.file("POI1/Maquette.xml"), R"(<Objet>
  <nom tags="FR">Le château en 3D</nom>
  <nom tags="EN">The castle in 3D</nom>
  <nom tags="DE">Die Burg in 3D</nom>
</Objet>)");
    for (const auto& [langue, name, line] :
         {std::tuple{"FR", "LE CHÂTEAU EN 3D", 2}, std::tuple{"EN", "THE CASTLE IN 3D", 3},
          std::tuple{"DE", "DIE BURG IN 3D", 4}}) {
        SCOPED_TRACE(langue);
        build(langue);
        ASSERT_FALSE(entries().empty());
        EXPECT_EQ(entries().back().label, name);
        const SceneObject* model = engine::testing::findPath("Canvas/Menu/List")->children().back().get();
        // The label's text is in capitals and no longer equals the source text, yet its origin
        // must still point to the "nom" it came from.
        const engine::Origin* named = model->getComponentInChildren<engine::Text>(true)->textOrigin();
        ASSERT_TRUE(named);
        EXPECT_EQ(named->place(), "POI1/Maquette.xml:" + std::to_string(line));
        harness_.reset();
    }
}

// Accented letters and ligatures take several bytes in UTF-8, so changing case byte by byte would
// miss them. An empty name stays empty: the single space of a nameless POI does not come from
// here.
TEST(PoiMenuNames, TrimmedAndInCapitals) {
    const std::pair<const char*, const char*> cases[] = {
        {" Chapelle ", "CHAPELLE"},
        {"\tLa porte\n", "LA PORTE"},
        {"église prieurale", "ÉGLISE PRIEURALE"},
        {"cœur à l'œuvre", "CŒUR À L'ŒUVRE"},
        {"", ""},
        {"DONJON", "DONJON"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MenuBurgerManager::menuName(in), out) << in;
}

}  // namespace
