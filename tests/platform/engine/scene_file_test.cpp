#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::SceneObject;
using engine::testing::Harness;
using probe::Recorder;

namespace {

class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        probe::registerProbeTypes();
        probe::journal().clear();
    }
    Harness h;
};

TEST_F(SceneFiles, FieldsListsReferencesAndBoundCallsAreRead) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
  <object name="A" id="a" tag="PoiName">
    <Recorder label="A" number="-3" ratio="0.25" other="#b">
      <words><item>un</item><item></item><item>trois</item></words>
      <changed>
        <call target="#b" method="Recorder.Say" arg="bonjour"/>
        <call target="#b" method="Recorder.Count"/>
        <call target="#b" method="SceneObject.SetActive" arg="false"/>
      </changed>
    </Recorder>
  </object>
  <object name="B" id="b"><Recorder label="B"/></object>
</scene>)"));
    auto* a = h.find("A")->getComponent<Recorder>();
    auto* b = h.find("B")->getComponent<Recorder>();
    EXPECT_EQ(a->number, -3);
    EXPECT_FLOAT_EQ(a->ratio, 0.25f);
    EXPECT_EQ(a->other.get(), &b->object());
    EXPECT_EQ(a->words, (std::vector<std::string>{"un", "", "trois"}));
    EXPECT_EQ(SceneObject::findWithTag("PoiName"), &a->object());

    probe::journal().clear();
    a->changed.invoke(7.0f);  // a call without arg gets the event's value
    EXPECT_EQ(probe::journal(), (std::vector<std::string>{"B:say bonjour", "B:count 7", "B:disable"}));
    EXPECT_FALSE(b->object().activeSelf());
}

TEST_F(SceneFiles, UnknownNamesAreReportedWithFileLineAndNameWhileTheRestLoads) {
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Broken">
  <object name="A">
    <Recorder label="A" colour="red"/>
    <NoSuchType/>
  </object>
  <object name="B">
    <Recorder number="three" other="#ghost">
      <changed><call target="#a" method="Recorder.Dance"/></changed>
    </Recorder>
  </object>
</scene>)"));
    EXPECT_TRUE(h.logged("Broken:3: unknown field 'colour' of Recorder"));
    EXPECT_TRUE(h.logged("Broken:4: unknown component type 'NoSuchType' on object 'A'"));
    EXPECT_TRUE(h.logged("Broken:7: bad value 'three' for field number"));
    EXPECT_TRUE(h.logged("Broken:7: unknown id '#ghost'"));
    EXPECT_TRUE(h.logged("Broken:8: unknown operation 'Recorder.Dance'"));
    ASSERT_NE(h.find("A"), nullptr);
    EXPECT_EQ(h.find("A")->getComponent<Recorder>()->label, "A");
    EXPECT_NE(h.find("B")->getComponent<Recorder>(), nullptr);
}

TEST_F(SceneFiles, MalformedXmlNamesFileAndLineAndLoadsNothing) {
    engine::Scenes::addSource("Bad", "<scene name=\"Bad\">\n<object name=\"A\">\n</scene>");
    EXPECT_TRUE(h.loadScene("Bad"));  // the scene switch happens, with no objects
    EXPECT_TRUE(h.logged("Bad: XML error") || h.logged(":3: XML error"));
    EXPECT_EQ(h.find("A"), nullptr);
}

TEST_F(SceneFiles, SceneFilesAreFoundInTheContentFolderWithoutRegardToCase) {
    auto dir = std::filesystem::path(h.dataDir()) / "content" / "scenes";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Pano360.scene.xml") << R"(<scene name="Pano360"><object name="Pano"/></scene>)";
    engine::Scenes::setFolder(dir.string());
    engine::Scenes::load("pano360");
    h.frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), "Pano360");
    EXPECT_NE(h.find("Pano"), nullptr);
}

TEST_F(SceneFiles, TemplatesInstantiateIndependentSubtrees) {
    h.loadSceneText(R"(<scene name="S"><object name="Parent"/></scene>)");
    const std::string prefab = R"(<prefab><object name="Picto" id="root">
        <Recorder label="P" other="#icon"/><object name="Icon" id="icon"/></object></prefab>)";
    auto* parent = h.find("Parent");
    SceneObject* one = engine::SceneReader::instantiateText(prefab, parent, "picto.prefab");
    SceneObject* two = engine::SceneReader::instantiateText(prefab, parent, "picto.prefab");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(parent->children().size(), 2u);
    EXPECT_EQ(one->getComponent<Recorder>()->other.get(), one->find("Icon"));
    EXPECT_EQ(two->getComponent<Recorder>()->other.get(), two->find("Icon"));
    one->find("Icon")->name = "Changed";
    EXPECT_NE(two->find("Icon"), nullptr);
}

}  // namespace
