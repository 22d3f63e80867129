// The statistics components as scenes use them: read from a scene file, fed by
// the real tag store, driven frame by frame by the headless harness.

#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "platform/ui/text.h"
#include "stats/register_stats_types.h"
#include "stats/stats_clock.h"
#include "stats/stats_console.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vestige::testing::readFile;

// A small home scene with the tag store, recorder and uploader on one object and the console on
// another. With autoRepeat off, no upload starts during the frames these tests run. The uploader's
// values are there to be read back, so they have to agree with the expectations in
// SceneSetsTheUploaderAndTheConsole.
constexpr const char* kHome = R"(
<scene name="SCENE_ACCUEIL">
  <object name="Managers">
    <TagManager/>
    <StatsManager/>
    <upload_to_ftp FTPServer="scene.example" FTPPath="incoming" checkNetwork="false"
                   allowCarrierDataNetwork="true" autoRepeat="false" waitingTime="3"/>
  </object>
  <object name="Console" id="console">
    <RectTransform/>
    <Text/>
    <StatsConsole console="#console/Text"/>
  </object>
</scene>)";

// Types are registered before the scene is read, because its elements name them, and the clock is
// set before loading, because the recorder stamps its header and file name as it is created.
class StatsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        registerStatsTypes();
        // The clock reads `now` at each call, so a test moves time by assigning to its fields.
        stats::setClock([this] { return now; });
        engine::Input::setDeviceIdSource("scene-test-tablet");
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // loaded scene.
        ASSERT_TRUE(h.loadSceneText(kHome));
    }
    // Lets go of the lambda that points into this fixture. Members are destroyed in reverse order,
    // so `now` goes before the harness, and a clock still set at that point would read a dead
    // object.
    void TearDown() override { stats::setClock({}); }

    engine::testing::Harness h;
    stats::LocalDateTime now{2024, 3, 9, 14, 5, 33};
};

TEST_F(StatsSceneTest, FreshStartThenEnglishByteForByte) {
    ASSERT_TRUE(StatsManager::instance);
    ASSERT_TRUE(Kovra::TagManager::instance);
    // Set before the frame, because the device tag is stamped when that frame adds it. The header
    // stays at 33 from the loading of the scene.
    now.second = 34;
    h.frames(1);  // the store's first frame adds the device tag
    now.second = 40;
    // The tag goes to the store, not to the recorder, so the langue_EN record below proves that
    // the two are connected.
    Kovra::TagManager::instance->AddTag("langue", "EN");
    ASSERT_TRUE(StatsManager::instance->Save());

    const std::string path = h.dataDir() + "/" + engine::Input::deviceId() + "_2024_03_09_14_05_33.stat";
    EXPECT_EQ(StatsManager::instance->path(), path);
    // The store's initial tags (langue, mode, epoque) are not events.
    EXPECT_EQ(readFile(path),
              "\xEF\xBB\xBF"
              "Statistiques 03/09/2024 14:05:33\n"
              "tablette 03/09/2024 14:05:34\n"
              "langue_EN 03/09/2024 14:05:40\n");
}

TEST_F(StatsSceneTest, StoreChangesBecomeRecords) {
    h.frames(1);
    auto& store = *Kovra::TagManager::instance;
    store.AddTag("mode", "ludique");  // unchanged value, still an event
    store.AddTag("siege", "firstSiegeItem");
    store.RemoveTag("Feedback");  // absent: nothing
    // The removal is recorded under the key, REMOVED_siege, without the value firstSiegeItem that
    // the tag held.
    store.RemoveTagWithKey("siege");
    const std::vector<std::string> expected{
        "Statistiques 03/09/2024 14:05:33", "tablette 03/09/2024 14:05:33",
        "mode_ludique 03/09/2024 14:05:33", "siege_firstSiegeItem 03/09/2024 14:05:33",
        "REMOVED_siege 03/09/2024 14:05:33"};
    EXPECT_EQ(StatsManager::instance->stats(), expected);
}

TEST_F(StatsSceneTest, SceneSetsTheUploaderAndTheConsole) {
    upload_to_ftp* u = upload_to_ftp::instance.get();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->FTPServer, "scene.example");
    EXPECT_EQ(u->FTPPath, "incoming");
    EXPECT_FALSE(u->checkNetwork);
    EXPECT_TRUE(u->allowCarrierDataNetwork);
    EXPECT_FALSE(u->autoRepeat);
    EXPECT_EQ(u->waitingTime, 3);
    // The deployment settings win over the scene.
    engine::Settings::set("ftp_server", "deployed.example");
    // The setting came after the scene was loaded and nothing was reloaded, so server() looks it
    // up when called.
    EXPECT_EQ(u->server(), "deployed.example");

    ASSERT_TRUE(StatsConsole::instance);
    engine::Text* text = h.find("Console")->getComponent<engine::Text>();
    StatsManager::instance->saveAndShowStats();
    // No frame has run, so the device tag is still missing and the header stands alone.
    EXPECT_EQ(text->text, "Statistiques 03/09/2024 14:05:33\n");
}

// The choices that lead to a scene are on the disk once it has loaded, before
// the visitor goes on: a crash in the new scene keeps them.
TEST_F(StatsSceneTest, ASceneLoadSavesWhatLedToIt) {
    h.frames(1);
    Kovra::TagManager::instance->AddTag("poinum", "poi3");
    const std::string path = StatsManager::instance->path();
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(h.loadSceneText(kHome));
    EXPECT_EQ(readFile(path),
              "\xEF\xBB\xBF"
              "Statistiques 03/09/2024 14:05:33\n"
              "tablette 03/09/2024 14:05:33\n"
              "poinum_poi3 03/09/2024 14:05:33\n");
    // Nothing new: the next load writes nothing.
    std::filesystem::remove(path);
    ASSERT_TRUE(h.loadSceneText(kHome));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(StatsSceneTest, EnteringTheFirstSceneAgainKeepsTheRecorder) {
    StatsManager* first = StatsManager::instance.get();
    h.frames(1);
    ASSERT_TRUE(h.loadSceneText(kHome));
    // These frames give the second recorder time to remove itself, and would also show a device
    // tag recorded twice.
    h.frames(2);
    EXPECT_EQ(StatsManager::instance.get(), first);
    EXPECT_EQ(first->stats().size(), 2u);  // header and the device tag, once
    EXPECT_EQ(engine::SceneObject::findObjectsOfType<StatsManager>().size(), 1u);
}

}  // namespace
