#include "stats/stats_manager.h"

#include "platform/ui/text.h"
#include "stats/stats_console.h"
#include "stats_test_support.h"

#include <filesystem>

namespace {

using vestige::testing::readFile;
using vestige::testing::writeFile;

class StatsManagerTest : public vestige::testing::StatsComponentTest {
protected:
    // Adding the component is enough: the instance, the path and the header record are there
    // before any frame runs. Anything the path depends on, such as data_dir, has to be set before
    // this call.
    StatsManager* makeRecorder(const char* name = "Stats") {
        return engine::SceneObject::create(name)->addComponent<StatsManager>();
    }
    // Gives folder, device id and stamp joined as "<folder>/<id>_2024_03_09_14_05_33.stat". The id
    // is asked from the engine, so the tests do not depend on how it is made. The default stamp is
    // the fixture's starting time.
    std::string expectedPath(const char* stamp = "2024_03_09_14_05_33") const {
        return data.path() + "/" + engine::Input::deviceId() + "_" + stamp + ".stat";
    }
};

TEST_F(StatsManagerTest, FirstVisitFileByteForByte) {
    // The first scene creates the recorder; the store's initial tags are set
    // without records, then its first frame adds the device tag and the
    // visitor picks English.
    StatsManager* recorder = makeRecorder();
    ASSERT_EQ(StatsManager::instance.get(), recorder);
    // From 33 this gives 34 for the first tag, and the four seconds below give 38 for the second.
    // Each record keeps the time at which it was added, not the time of the save.
    advanceClock(1);
    StatsManager::instance->addTagStats("tablette");
    advanceClock(4);
    StatsManager::instance->addTagStats("langue", "EN");
    ASSERT_TRUE(recorder->Save());

    // The clock reads 38 by now, but the name still carries 33, the second in which the recorder
    // was created.
    EXPECT_EQ(recorder->path(), expectedPath());
    EXPECT_EQ(readFile(expectedPath()),
              "\xEF\xBB\xBF"
              "Statistiques 03/09/2024 14:05:33\n"
              "tablette 03/09/2024 14:05:34\n"
              "langue_EN 03/09/2024 14:05:38\n");
}

TEST_F(StatsManagerTest, EveryHandedChangeIsARecordInOrder) {
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("mode", "ludique");
    recorder->addTagStats("mode", "ludique");  // unchanged value: still recorded
    recorder->addTagStats("REMOVED", "siege");
    recorder->addTagStats("poi3_visited");
    // A tag with a value is recorded as key, underscore, value; a tag without one stands alone.
    // Five entries come from four calls because the header is the first.
    const std::vector<std::string> expected{
        "Statistiques 03/09/2024 14:05:33", "mode_ludique 03/09/2024 14:05:33",
        "mode_ludique 03/09/2024 14:05:33", "REMOVED_siege 03/09/2024 14:05:33",
        "poi3_visited 03/09/2024 14:05:33"};
    EXPECT_EQ(recorder->stats(), expected);
    // Nothing is written before a save.
    EXPECT_FALSE(std::filesystem::exists(recorder->path()));
}

TEST_F(StatsManagerTest, SecondRecorderRemovesItselfAndFirstSurvivesLoads) {
    StatsManager* first = makeRecorder("First");
    EXPECT_TRUE(first->object().keptAcrossLoads());
    StatsManager* second = makeRecorder("Second");
    // The reference turns false once the object is gone, while the plain pointer `second` would
    // dangle after the frame below.
    engine::Ref<engine::SceneObject> secondObject(&second->object());
    EXPECT_EQ(StatsManager::instance.get(), first);
    eng().frame(0.02f);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(StatsManager::instance.get(), first);
}

TEST_F(StatsManagerTest, QuittingSavesTheFile) {
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("langue", "DE");
    // No Save is called here, so the file read below can come from quitting alone.
    eng().quit();
    EXPECT_EQ(readFile(expectedPath()),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\nlangue_DE 03/09/2024 14:05:33\n");
}

TEST_F(StatsManagerTest, InitStartsANewFileAndLeavesTheSavedOne) {
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("a");
    ASSERT_TRUE(recorder->Save());
    advanceClock(20);
    recorder->init();
    // 33 + 20 = 53. The new name is chosen at once, but its file is not written until a save, as
    // the last check shows.
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_53"));
    EXPECT_EQ(recorder->stats(), std::vector<std::string>{"Statistiques 03/09/2024 14:05:53"});
    EXPECT_TRUE(std::filesystem::exists(expectedPath()));
    EXPECT_FALSE(std::filesystem::exists(expectedPath("2024_03_09_14_05_53")));
}

// The rest cycle (save, upload, start anew) can run within one second, and a
// restart can come back within the second of the last file.
TEST_F(StatsManagerTest, ANewFileInTheSameSecondKeepsTheSavedOne) {
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("first");
    ASSERT_TRUE(recorder->Save());
    recorder->init();
    // The clock still reads 33, but that name is taken on disk, so the name moves on to 34. The
    // header inside keeps the true time, 33.
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_34"));
    recorder->addTagStats("second");
    ASSERT_TRUE(recorder->Save());
    EXPECT_EQ(readFile(expectedPath()),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\nfirst 03/09/2024 14:05:33\n");
    EXPECT_EQ(readFile(expectedPath("2024_03_09_14_05_34")),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\nsecond 03/09/2024 14:05:33\n");

    // Started again before the new list was saved: its name is not reused.
    recorder->init();
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_35"));
    // The name with 35 was given out but never written, so looking at the folder alone would offer
    // it again. Expecting 36 shows that names already given count too.
    recorder->init();
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_36"));
}

// A visit's records reach the disk without a quit or a rest: at most the save
// delay after a change (30 s unless set, a minute at most), however many
// changes follow it.
TEST_F(StatsManagerTest, AChangeIsOnTheDiskWithinTheSaveDelay) {
    struct Case {
        const char* setting;
        float delay;
    };
    const Case cases[] = {{"", 30}, {"5", 5}, {"60", 60}, {"90", 30}, {"soon", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stats_save_delay ") + c.setting);
        engine::Settings::set("stats_save_delay", c.setting);
        EXPECT_EQ(StatsManager::saveDelay(), c.delay);
        StatsManager* recorder = makeRecorder();
        recorder->addTagStats("langue", "EN");
        run(c.delay - 1);
        recorder->addTagStats("mode", "guide");  // rides along with the first
        EXPECT_FALSE(std::filesystem::exists(recorder->path()));
        run(1.5f);
        ASSERT_TRUE(std::filesystem::exists(recorder->path()));
        EXPECT_EQ(readFile(recorder->path()),
                  "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\n"
                  "langue_EN 03/09/2024 14:05:33\nmode_guide 03/09/2024 14:05:33\n");
        EXPECT_FALSE(recorder->hasUnsavedRecords());

        // The next change starts the next wait.
        recorder->addTagStats("epoque", "epoque2");
        run(c.delay + 0.5f);
        EXPECT_NE(readFile(recorder->path()).find("epoque_epoque2"), std::string::npos);
        const std::string path = recorder->path();
        engine::destroyNow(&recorder->object());
        std::filesystem::remove(path);
    }
}

// A saved version that has left the folder (the uploader sent it) is never
// written again under its name: the records after it go to a file of their
// own, under the next free second, with a header of their own.
TEST_F(StatsManagerTest, RecordsAfterASentVersionGoToANewFile) {
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("langue", "EN");
    ASSERT_TRUE(recorder->Save());
    std::filesystem::remove(expectedPath());  // sent
    recorder->addTagStats("poi2_visited");
    ASSERT_TRUE(recorder->Save());
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_34"));
    EXPECT_FALSE(std::filesystem::exists(expectedPath()));
    EXPECT_EQ(readFile(recorder->path()),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\npoi2_visited 03/09/2024 14:05:33\n");
    EXPECT_TRUE(
        logged("is no longer here (sent); the records since go to " + expectedPath("2024_03_09_14_05_34")));

    // A version still there is simply replaced.
    recorder->addTagStats("mode", "guide");
    ASSERT_TRUE(recorder->Save());
    EXPECT_EQ(recorder->path(), expectedPath("2024_03_09_14_05_34"));
    EXPECT_EQ(recorder->stats().size(), 3u);
}

TEST_F(StatsManagerTest, SaveAndShowPutsTheFileTextOnTheConsole) {
    engine::SceneObject* consoleObject = engine::SceneObject::createUI("Console");
    auto* text = consoleObject->addComponent<engine::Text>();
    consoleObject->addComponent<StatsConsole>();
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("langue", "FR");

    recorder->saveAndShowStats();
    // The byte order mark that opens the saved file is not part of the shown text.
    EXPECT_EQ(text->text, "Statistiques 03/09/2024 14:05:33\nlangue_FR 03/09/2024 14:05:33\n");
    EXPECT_TRUE(std::filesystem::exists(recorder->path()));
}

TEST_F(StatsManagerTest, SaveAndShowWithoutConsoleStillSaves) {
    StatsManager* recorder = makeRecorder();
    recorder->saveAndShowStats();
    EXPECT_TRUE(std::filesystem::exists(recorder->path()));
    EXPECT_TRUE(logged("No statistics console"));
}

TEST_F(StatsManagerTest, FailedSaveIsLoggedAndKeepsTheRecord) {
    // A plain file in the folder's place makes the save fail without relying on access rights. The
    // setting must change before the recorder is created.
    writeFile(data.file("blocked"), "a file where the folder should be");
    engine::Settings::set("data_dir", data.file("blocked"));
    StatsManager* recorder = makeRecorder();
    recorder->addTagStats("x");
    EXPECT_FALSE(recorder->Save());
    EXPECT_TRUE(logged("Cannot save statistics file"));
    EXPECT_EQ(recorder->stats().size(), 2u);
}

TEST_F(StatsManagerTest, UnfinishedSavesOfAnEarlierRunAreSwept) {
    writeFile(data.file("old_2024_01_01_00_00_00.stat"), "kept");
    writeFile(data.file("old_2024_01_01_00_00_00.stat.tmpQw3rTy"), "half");
    // Creating the recorder does the sweep, with no frame or save needed. The finished file stays
    // although its name belongs to another device.
    makeRecorder();
    EXPECT_TRUE(std::filesystem::exists(data.file("old_2024_01_01_00_00_00.stat")));
    EXPECT_FALSE(std::filesystem::exists(data.file("old_2024_01_01_00_00_00.stat.tmpQw3rTy")));
}

}  // namespace
