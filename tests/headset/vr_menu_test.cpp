// The headset menu's labels: number and name from each POI's panorama
// description in the visit's language, the placeholder and its one line when
// the description cannot be read or names no POI, a button without a label.
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "headset/register_headset_types.h"
#include "headset/vr_menu_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/text.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Writes panorama descriptions into a temporary content directory, loads a menu scene that reads
// them and compares the text left in the label objects. Each test writes its files first and then
// calls openMenu, so the descriptions are in place when the menu starts. Labels are read back by
// scene path, while the read issues come from the button components and the reports from the
// harness log. The directory belongs to the fixture and not to the harness, so a test can restart
// the harness and keep its files.
class VRMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerHeadsetTypes();
    }
    void TearDown() override { harness_.reset(); }
    void write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }
    // The menu with buttons for POIs 1 to 4 and one button without a label.
    void openMenu() {
        // The button list refers to objects by id (#b1), whereas label() finds them by name (B1),
        // so both must be kept in step. Each label starts as "-", which no test expects, so a
        // label that is never written fails its comparison. Bare repeats poiID 1 but has no Label
        // child.
        ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="VR menu">
          <object name="Managers"><TagManager/><Data360Manager/></object>
          <object name="Menu"><VRMenuManager><buttonList>
            <item>#b1/VRMenuButtonText</item><item>#b2/VRMenuButtonText</item>
            <item>#b3/VRMenuButtonText</item><item>#b4/VRMenuButtonText</item>
            <item>#bare/VRMenuButtonText</item>
          </buttonList></VRMenuManager></object>
          <object name="Canvas"><Canvas/><RectTransform/>
            <object name="B1" id="b1"><RectTransform/><VRMenuButtonText poiID="1"/>
              <object name="Label"><RectTransform/><Text text="-"/></object></object>
            <object name="B2" id="b2"><RectTransform/><VRMenuButtonText poiID="2"/>
              <object name="Label"><RectTransform/><Text text="-"/></object></object>
            <object name="B3" id="b3"><RectTransform/><VRMenuButtonText poiID="3"/>
              <object name="Label"><RectTransform/><Text text="-"/></object></object>
            <object name="B4" id="b4"><RectTransform/><VRMenuButtonText poiID="4"/>
              <object name="Label"><RectTransform/><Text text="-"/></object></object>
            <object name="Bare" id="bare"><RectTransform/><VRMenuButtonText poiID="1"/></object>
          </object>
        </scene>)"));
        // Labels are written by running components, not by the scene text, so frames must pass
        // before a test reads them.
        harness_->frames(2);
    }
    // Works only for POIs 1 to 4: the object and its Text are dereferenced unchecked. label(2)
    // reads Canvas/B2/Label.
    std::string label(int poi) {
        auto* o = engine::testing::findPath("Canvas/B" + std::to_string(poi) + "/Label");
        return o->getComponent<engine::Text>()->text;
    }

    // Declared before harness_, so it is destroyed after it: the content directory outlasts the
    // harness that reads from it.
    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(VRMenuTest, LabelsAreNumberAndNameOfEachPoiInTheVisitsLanguage) {
    // The English name comes first, so getting "La porte" shows that the tag decides and not the
    // order in the file.
    write("POI1/Pano.xml", R"(<Pano><nom tags="EN">The gate</nom><nom tags="FR">La porte</nom></Pano>)");
    // The untagged name inside the DE group is passed over with its group, and the untagged one
    // outside is taken. Its square brackets reach the label as angle brackets.
    write("POI2/Pano.xml",
          R"(<Pano><groupe tags="DE"><nom>Der Hof</nom></groupe><nom>La cour [i]haute[/i]</nom></Pano>)");
    // Two names fit equally well here, and the first in the document wins.
    write("POI3/Pano.xml", R"(<Pano><nom>Chapelle</nom><nom>Second</nom></Pano>)");
    write("POI4/Pano.xml", R"(<Pano><nom tags="EN">Only in English</nom></Pano>)");
    openMenu();
    EXPECT_EQ(label(1), "1. La porte");
    EXPECT_EQ(label(2), "2. La cour <i>haute</i>") << "brackets stand for the markup";
    EXPECT_EQ(label(3), "3. Chapelle");
    EXPECT_EQ(label(4), "4. POI 4") << "no name for the current tags";
    EXPECT_TRUE(harness_->logged("POI4/Pano.xml: names no POI"));
    // Finds all five buttons, Bare included: with poiID 1 it is held to the same clean read as B1.
    for (const VRMenuButtonText* b : engine::SceneObject::findObjectsOfType<VRMenuButtonText>()) {
        SCOPED_TRACE(b->poiID);
        if (b->poiID == 4) {
            // Must be an ASSERT, because the next check indexes the first issue.
            ASSERT_EQ(b->lastRead.issues.size(), 1u);
            EXPECT_EQ(
                engine::formatIssue(b->lastRead.issues[0]),
                "POI4/Pano.xml: names no POI (\"nom\") for the current tags; the menu shows \"4. POI 4\"");
        } else if (b->poiID >= 1 && b->poiID <= 3) {
            EXPECT_TRUE(b->lastRead.ok()) << b->lastRead.text();
        }
    }
    EXPECT_TRUE(harness_->logged("<nom>Chapelle</nom>")) << "the document is written to the log";
    EXPECT_TRUE(harness_->logged("Bare")) << "a button without a label says its name";
    ASSERT_TRUE(VRMenuManager::instance);
}

// A language button of the menu, fired as the gaze pointer fires a picto:
// the visit's language changes and the names are written again in it.
TEST_F(VRMenuTest, ALanguageButtonChangesTheLanguageAndTheNames) {
    write("POI1/Pano.xml", R"(<Pano><nom tags="FR">La porte</nom><nom tags="DE">Das Tor</nom></Pano>)");
    openMenu();
    EXPECT_EQ(label(1), "1. La porte");
    // This button stands outside the menu's canvas and its buttonList, so the change of language
    // has to reach the menu from elsewhere in the scene.
    engine::SceneObject* button = engine::SceneObject::createUI("DE");
    auto* de = button->addComponent<VRLanguageButton>();
    de->langue = "DE";
    harness_->frames(1);
    engine::PointerEvent gaze;
    // No frame runs between the tap and the checks, so the tag, the static language and the label
    // must all have changed by the time onTap returns.
    de->onTap(gaze);
    EXPECT_EQ(Data360Manager::langue, "DE");
    EXPECT_EQ(Kovra::TagManager::instance->GetTag("langue"), "DE");
    EXPECT_EQ(label(1), "1. Das Tor");
    // The label also remembers where its text came from. The whole description is on one line, so
    // the origin proves the file but not which of the two names was used.
    const engine::Origin* named =
        engine::testing::findPath("Canvas/B1/Label")->getComponent<engine::Text>()->textOrigin();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->place(), "POI1/Pano.xml:1");
}

// A description that is missing or does not parse: a visible placeholder and
// one line that names the file; the other buttons are labelled as usual.
TEST_F(VRMenuTest, UnreadableDescriptionGivesThePlaceholderAndOneLineNamingTheFile) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
    };
    // A null text leaves the file out, while "" writes a file with nothing in it; both must end in
    // the same placeholder as broken markup.
    for (const Case& c : {Case{"missing", nullptr}, Case{"malformed", "<Pano><nom>La"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once and will call TearDown at the end, so this
        // pair gives each case a fresh harness and keeps the calls balanced.
        TearDown();
        // dir_ survives the restart, so a POI2 file from an earlier case has to go; otherwise
        // "missing" would hold only as the first case.
        std::filesystem::remove_all(std::filesystem::path(dir_.path()) / "POI2");
        SetUp();
        write("POI1/Pano.xml", "<Pano><nom>La porte</nom></Pano>");
        write("POI3/Pano.xml", "<Pano><nom>Le donjon</nom></Pano>");
        write("POI4/Pano.xml", "<Pano><nom>Le puits</nom></Pano>");
        if (c.text) write("POI2/Pano.xml", c.text);
        // Cleared just before the menu opens, so the count below covers this case's reading alone.
        harness_->clearLog();
        openMenu();
        EXPECT_EQ(label(2), "2. POI 2");
        EXPECT_EQ(label(1), "1. La porte");
        EXPECT_EQ(label(3), "3. Le donjon");
        int lines = 0;
        for (const auto& line : harness_->log())
            if (line.text.find("POI2/Pano.xml") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
