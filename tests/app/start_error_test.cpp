// A home scene that cannot be read (cut, garbled, not a scene, missing) must
// not leave a black screen: the guide shows its own error screen, built in
// code, with a line for the visitor and the file and line for the staff.
#include "app/app.h"
#include "app/start_error.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "platform/ui/text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using vestige::testing::TempDir;

// Runs while the test parameters are built, before any SetUp, so it needs neither the engine nor
// the registered types.
std::string demoHome() {
    return vestige::testing::readFile(std::string(VESTIGE_SOURCE_DIR) +
                                      "/site/demo/scenes/SCENE_ACCUEIL.scene.xml");
}

struct BrokenCase {
    const char* what;
    std::string text;    // the home scene file's bytes; empty: no file at all
    std::string detail;  // what the staff line must show
};

// GoogleTest prints a parameter through this overload, so a failure shows the short case name
// instead of the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class StartError : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override { vestige::registerAllTypes(); }
};

// Gives the text only when the object exists, is active in the hierarchy and has a Text. Otherwise
// the result names the path, so a failed search says which object was not showing.
std::string shown(const std::string& path) {
    engine::SceneObject* o = engine::testing::findPath(path);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t && o->activeInHierarchy() ? t->text : std::string("<nothing at ") + path + ">";
}

TEST_P(StartError, TheVisitorIsToldAndTheStaffSeesFileAndLine) {
    const BrokenCase& c = GetParam();
    TempDir content;
    std::filesystem::create_directories(content.path() + "/scenes");
    const std::string file = content.path() + "/scenes/SCENE_ACCUEIL.scene.xml";
    // The folder is there in each case; for "missing" only the file is left out, so that case is
    // about an absent scene and not an absent folder.
    if (!c.text.empty()) vestige::testing::writeFile(file, c.text);
    engine::testing::Harness h;
    engine::Scenes::setFolder(content.path() + "/scenes");

    EXPECT_FALSE(vestige::openFirstScene(h.engine(), "SCENE_ACCUEIL"));
    h.frames(2);
    std::string detail = c.detail;
    // The temporary path is not known when the parameters are built, so they carry the placeholder
    // FILE. "FILE:3: XML error" becomes the real path followed by ":3: XML error"; a detail
    // without the placeholder stays as it is.
    if (auto at = detail.find("FILE"); at != std::string::npos) detail.replace(at, 4, file);
    EXPECT_NE(shown("StartError/Visitor").find("Please ask at the desk."), std::string::npos);
    EXPECT_NE(shown("StartError/Visitor").find("Merci de vous adresser à l'accueil."), std::string::npos);
    EXPECT_NE(shown("StartError/Detail").find(detail), std::string::npos) << shown("StartError/Detail");
    // The bracket is left open on purpose: the log line may go on after the expected detail.
    EXPECT_TRUE(h.logged("The first scene SCENE_ACCUEIL cannot be read (" + detail));
}

INSTANTIATE_TEST_SUITE_P(
    HomeScenes, StartError,
    ::testing::Values(BrokenCase{"cut_in_half", demoHome().substr(0, demoHome().size() / 2), "FILE:"},
                      BrokenCase{"garbled", "<scene name=\"SCENE_ACCUEIL\">\n<object name=\"A\">\n<<<\n",
                                 "FILE:3: XML error"},
                      BrokenCase{"not_a_scene", "<html><body>oops</body></html>\n", "FILE: not a scene file"},
                      BrokenCase{"empty_scene", "<scene name=\"SCENE_ACCUEIL\"></scene>\n",
                                 "the scene has no objects"},
                      BrokenCase{"missing", "", "Scene 'SCENE_ACCUEIL' couldn't be loaded"}),
    [](const auto& info) { return std::string(info.param.what); });

// The counterpart of the broken cases: a readable home scene must open without the error screen
// being built at all.
TEST(StartErrorScreen, AHomeSceneThatReadsOpensAsUsual) {
    vestige::registerAllTypes();
    engine::testing::Harness h;
    engine::Scenes::setFolder(std::string(VESTIGE_SOURCE_DIR) + "/site/demo/scenes");
    EXPECT_TRUE(vestige::openFirstScene(h.engine(), "SCENE_ACCUEIL"));
    EXPECT_EQ(engine::testing::findPath("StartError"), nullptr);
}

}  // namespace
