/*
 * Pins down the text, names and disk behaviour of statistics files, together with the date
 * arithmetic their names rest on. Most tests take one path: start gives a StatsFile its header
 * line and a name no other file holds, add appends stamped records in memory, and save writes them
 * out, so disk checks come after a save. Name building, listing, sweeping and second-stepping are
 * free functions, tested directly on names or small folders. Tests that touch the disk use a
 * TempDir of their own, and times are passed in as fixed values; only the last test goes through
 * the process-wide clock.
 */
#include "stats/atomic_file.h"
#include "stats/stats_clock.h"
#include "stats/stats_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using stats::LocalDateTime;
using stats::StatsFile;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// Month 3 and day 9 differ and both need padding, so a swapped order or a lost zero shows up in
// each expected stamp.
const LocalDateTime kStart{2024, 3, 9, 14, 5, 33};

// Adds to the seconds field alone, without carrying into minutes. From kStart's 33 that stays
// valid up to s = 26; the largest step used here is 20, giving 53. Anything longer needs
// stats::addSeconds.
LocalDateTime plusSeconds(LocalDateTime t, int s) {
    t.second += s;
    return t;
}

TEST(StatsFile, FirstVisitFileByteForByte) {
    // A fresh start: the header, the store's device tag (keyless, on its first
    // frame) and one language choice; the store's initial tags are not events.
    TempDir dir;
    StatsFile file;
    file.start(dir.path(), "tab-01", kStart);
    file.add("tablette", plusSeconds(kStart, 1));
    file.add("langue", "EN", plusSeconds(kStart, 2));
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;

    EXPECT_EQ(file.path(), dir.path() + "/tab-01_2024_03_09_14_05_33.stat");
    // The three bytes are the UTF-8 byte order mark, which stands once before the header. They are
    // a literal of their own because a hex escape swallows every hex digit that follows it.
    EXPECT_EQ(readFile(file.path()),
              "\xEF\xBB\xBF"
              "Statistiques 03/09/2024 14:05:33\n"
              "tablette 03/09/2024 14:05:34\n"
              "langue_EN 03/09/2024 14:05:35\n");
}

TEST(StatsFile, StampsAreZeroPaddedWithFixedSeparators) {
    struct Case {
        LocalDateTime t;
        const char* file;
        const char* record;
    };
    // File stamps run year first, so names sort by time; record stamps put the month first. Year
    // 999 shows that the year is padded to four digits too.
    const Case cases[] = {
        {{2024, 3, 9, 14, 5, 33}, "2024_03_09_14_05_33", "03/09/2024 14:05:33"},
        {{2025, 12, 31, 23, 59, 59}, "2025_12_31_23_59_59", "12/31/2025 23:59:59"},
        {{2026, 1, 2, 0, 0, 0}, "2026_01_02_00_00_00", "01/02/2026 00:00:00"},
        {{999, 7, 4, 9, 8, 7}, "0999_07_04_09_08_07", "07/04/0999 09:08:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stats::fileStamp(c.t), c.file);
        EXPECT_EQ(stats::recordStamp(c.t), c.record);
    }
}

TEST(StatsFile, RecordsKeepKeysAndTagsAsTheyAre) {
    StatsFile file;
    file.start("/data", "dev", kStart);
    file.add("poi3_visited", kStart);
    file.add("REMOVED", "siege", kStart);
    file.add("battery", "Device_plugged_with:57%", kStart);
    file.add("jeu", "a b_c;d", kStart);
    // An empty tag still gets its separator and gives "langue_", whereas a record added without a
    // tag has none.
    file.add("langue", "", kStart);
    file.add("Été", kStart);
    const std::vector<std::string> expected{
        "Statistiques 03/09/2024 14:05:33",  "poi3_visited 03/09/2024 14:05:33",
        "REMOVED_siege 03/09/2024 14:05:33", "battery_Device_plugged_with:57% 03/09/2024 14:05:33",
        "jeu_a b_c;d 03/09/2024 14:05:33",   "langue_ 03/09/2024 14:05:33",
        "Été 03/09/2024 14:05:33",
    };
    EXPECT_EQ(file.lines(), expected);
    // The stamp is always the last 19 characters. Tags may contain spaces, as "a b_c;d" does, so a
    // reader has to cut the stamp off from the end and not at the first space.
    for (const auto& line : file.lines()) EXPECT_EQ(line.substr(line.size() - 19), "03/09/2024 14:05:33");
}

TEST(StatsFile, LaterSavesReplaceTheFileWithAllLines) {
    TempDir dir;
    StatsFile file;
    file.start(dir.path(), "dev", kStart);
    file.add("a", kStart);
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;
    file.add("b", kStart);
    ASSERT_TRUE(file.save(error)) << error;
    EXPECT_EQ(readFile(file.path()),
              "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\n"
              "a 03/09/2024 14:05:33\nb 03/09/2024 14:05:33\n");
    // Only the file itself is left: no temporaries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(StatsFile, StartingAgainBeginsANewListAndPath) {
    StatsFile file;
    file.start("/data", "dev", kStart);
    file.add("a", kStart);
    // 33 + 20 gives second 53 in both the name and the header; the unsaved record "a" is dropped
    // with the old list.
    file.start("/data", "dev", plusSeconds(kStart, 20));
    EXPECT_EQ(file.path(), "/data/dev_2024_03_09_14_05_53.stat");
    EXPECT_EQ(file.lines(), std::vector<std::string>{"Statistiques 03/09/2024 14:05:53"});
}

// A record started while its name is taken must not replace the other file,
// which may hold events that were never sent.
TEST(StatsFile, ATakenNameMovesToTheNextFreeSecond) {
    struct Case {
        const char* name;
        LocalDateTime start;
        std::vector<const char*> onDisk;  // stamps of files already there
        bool sameAsPrevious;              // the record it replaces had this name
        const char* expected;
    };
    // A name counts as taken when a file holds it or when this same object had it before, even if
    // it was never saved. The search stops at the first free second: with 33 and 35 on disk it
    // takes 34.
    const Case cases[] = {
        {"free", kStart, {}, false, "2024_03_09_14_05_33"},
        {"a file of that name", kStart, {"2024_03_09_14_05_33"}, false, "2024_03_09_14_05_34"},
        {"the record it replaces", kStart, {}, true, "2024_03_09_14_05_34"},
        {"two seconds taken",
         kStart,
         {"2024_03_09_14_05_33", "2024_03_09_14_05_34"},
         false,
         "2024_03_09_14_05_35"},
        {"a gap is used",
         kStart,
         {"2024_03_09_14_05_33", "2024_03_09_14_05_35"},
         false,
         "2024_03_09_14_05_34"},
        {"into the next year",
         {2024, 12, 31, 23, 59, 59},
         {"2024_12_31_23_59_59"},
         false,
         "2025_01_01_00_00_00"},
        {"leap day", {2024, 2, 28, 23, 59, 59}, {"2024_02_28_23_59_59"}, false, "2024_02_29_00_00_00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* stamp : c.onDisk)
            writeFile(dir.file(std::string("dev_") + stamp + ".stat"), "unsent");
        StatsFile file;
        // The first start only makes the object hold the name, with nothing on disk, so the second
        // start has to step past its own earlier path.
        if (c.sameAsPrevious) file.start(dir.path(), "dev", c.start);
        file.start(dir.path(), "dev", c.start);
        EXPECT_EQ(file.path(), dir.file(std::string("dev_") + c.expected + ".stat"));
        // The header tells the true start.
        EXPECT_EQ(file.lines(), std::vector<std::string>{"Statistiques " + stats::recordStamp(c.start)});
        std::string error;
        ASSERT_TRUE(file.save(error)) << error;
        for (const char* stamp : c.onDisk)
            EXPECT_EQ(readFile(dir.file(std::string("dev_") + stamp + ".stat")), "unsent");
    }
}

// The name a file takes on the server when its own is held there already.
TEST(StatsFile, TheNextSecondOfAName) {
    struct Case {
        const char* name;
        const char* next;  // "" when the name is not of the format
    };
    // The empty results cover a wrong extension, month 13, a non-digit in the stamp, wrong
    // separators, and a stamp with no device id in front.
    const Case cases[] = {
        {"dev_2024_03_09_14_05_33.stat", "dev_2024_03_09_14_05_34.stat"},
        {"a_b-1_2024_12_31_23_59_59.stat", "a_b-1_2025_01_01_00_00_00.stat"},
        {"x_2024_02_28_23_59_59.stat", "x_2024_02_29_00_00_00.stat"},
        {"notes.stat", ""},
        {"dev_2024_03_09_14_05_33.txt", ""},
        {"dev_2024_13_09_14_05_33.stat", ""},
        {"dev_2024_03_09_14_05_3x.stat", ""},
        {"dev-2024-03-09-14-05-33.stat", ""},
        {"2024_03_09_14_05_33.stat", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(stats::nextSecondName(c.name), c.next) << c.name;
}

// After a saved version was sent, what follows goes on in a new file: only
// the records not saved yet, under a header of their own.
TEST(StatsFile, CarryingOnKeepsOnlyTheUnsavedRecords) {
    TempDir dir;
    StatsFile file;
    file.start(dir.path(), "dev", kStart);
    // The header alone does not count as an unsaved record.
    EXPECT_FALSE(file.hasUnsavedRecords());
    file.add("a", kStart);
    EXPECT_TRUE(file.hasUnsavedRecords());
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;
    EXPECT_FALSE(file.hasUnsavedRecords());
    file.add("b", plusSeconds(kStart, 2));
    // Record "a" was saved and is left behind; "b" moves on with its own time, 14:05:35, under a
    // header stamped 14:05:36, the moment of carrying on.
    file.carryOn(dir.path(), "dev", plusSeconds(kStart, 3));
    EXPECT_EQ(file.path(), dir.path() + "/dev_2024_03_09_14_05_36.stat");
    EXPECT_EQ(file.lines(),
              (std::vector<std::string>{"Statistiques 03/09/2024 14:05:36", "b 03/09/2024 14:05:35"}));
    EXPECT_TRUE(file.hasUnsavedRecords());
    EXPECT_FALSE(file.saved());
}

TEST(StatsClock, AddSecondsCarriesThroughTheCalendar) {
    struct Case {
        LocalDateTime from;
        long long seconds;
        const char* expected;
    };
    // 2000 is a leap year and 2100 is not, by the 400 and 100 year rules. In the last case 29
    // February 2024 is already past, so 365 days reach 9 March 2025 and the 366th reaches the
    // 10th.
    const Case cases[] = {
        {kStart, 1, "03/09/2024 14:05:34"},
        {kStart, 27, "03/09/2024 14:06:00"},
        {{2023, 2, 28, 23, 59, 59}, 1, "03/01/2023 00:00:00"},
        {{2000, 2, 28, 23, 59, 59}, 1, "02/29/2000 00:00:00"},
        {{2100, 2, 28, 23, 59, 59}, 1, "03/01/2100 00:00:00"},
        {{2024, 1, 1, 0, 0, 0}, -1, "12/31/2023 23:59:59"},
        {{2024, 3, 9, 14, 5, 33}, 86400LL * 366, "03/10/2025 14:05:33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stats::recordStamp(stats::addSeconds(c.from, c.seconds)), c.expected);
}

TEST(StatsFile, SaveCreatesTheDataFolder) {
    TempDir dir;
    StatsFile file;
    file.start(dir.file("not/yet"), "dev", kStart);
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(file.path()));
}

TEST(StatsFile, SaveFailsCleanlyWhereNoFolderCanBe) {
    TempDir dir;
    writeFile(dir.file("plain-file"), "x");
    StatsFile file;
    // A plain file stands where the folder should be, so creating the folder fails whatever the
    // user's permissions.
    file.start(dir.file("plain-file"), "dev", kStart);
    std::string error;
    EXPECT_FALSE(file.save(error));
    EXPECT_FALSE(error.empty());
    StatsFile unstarted;
    // Without a start there is no path to save to. Only the result is checked, since error still
    // holds the text of the failure above.
    EXPECT_FALSE(unstarted.save(error));
}

TEST(StatsFile, DeviceIdCannotLeaveTheDataFolder) {
    struct Case {
        const char* id;
        const char* name;
    };
    // Each unsuitable character becomes one underscore, so "../../" turns into six and no
    // separator survives. An empty id falls back to "device".
    const Case cases[] = {
        {"3f9a0c", "3f9a0c_2024_03_09_14_05_33.stat"},
        {"tab-01_x", "tab-01_x_2024_03_09_14_05_33.stat"},
        {"../../etc/x", "______etc_x_2024_03_09_14_05_33.stat"},
        {"a b\\c", "a_b_c_2024_03_09_14_05_33.stat"},
        {"", "device_2024_03_09_14_05_33.stat"},
    };
    for (const auto& c : cases) EXPECT_EQ(stats::fileName(c.id, kStart), c.name) << c.id;
}

TEST(StatsFile, ListsOnlyStatFilesDirectlyInTheFolderSorted) {
    TempDir dir;
    for (const char* name : {"b.stat", "a.stat", "notes.txt", "a.stat.tmpAb12Cd", "a.stat.old", ".stat"})
        writeFile(dir.file(name), "x");
    std::filesystem::create_directories(dir.file("sub"));
    writeFile(dir.file("sub/c.stat"), "x");
    std::filesystem::create_directories(dir.file("folder.stat"));

    // The match is on the end of the name: ".stat" is listed although std::filesystem sees no
    // extension in it. The directory "folder.stat" and the file inside "sub" are left out.
    const std::vector<std::string> expected{dir.file(".stat"), dir.file("a.stat"), dir.file("b.stat")};
    EXPECT_EQ(stats::listStatFiles(dir.path()), expected);
    EXPECT_TRUE(stats::listStatFiles(dir.file("missing")).empty());
}

TEST(StatsFile, StaleTemporariesAreRecognisedAndSwept) {
    // A temporary is the full ".stat" name plus ".tmp" and a suffix of letters and digits; a dot
    // inside the suffix disqualifies it.
    EXPECT_TRUE(stats::isTemporaryName("dev_2024_03_09_14_05_33.stat.tmpAb12Cd"));
    EXPECT_FALSE(stats::isTemporaryName("dev_2024_03_09_14_05_33.stat"));
    EXPECT_FALSE(stats::isTemporaryName("x.stat.tmpAb.2Cd"));

    TempDir dir;
    for (const char* name : {"a.stat", "a.stat.tmpAb12Cd", "b.stat.tmpZZZZZZ", "notes.tmp123456"})
        writeFile(dir.file(name), "x");
    // Two are removed; "notes.tmp123456" stays because no ".stat" comes before its ".tmp".
    EXPECT_EQ(stats::removeStaleTemporaries(dir.path()), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.stat")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("notes.tmp123456")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.stat.tmpAb12Cd")));
}

TEST(StatsClock, InjectedClockIsReadUntilRemoved) {
    stats::setClock([] { return kStart; });
    EXPECT_EQ(stats::recordStamp(stats::now()), "03/09/2024 14:05:33");
    // An empty function brings back the real clock. Without this, later tests in the same process
    // would go on reading kStart.
    stats::setClock({});
    EXPECT_GE(stats::now().year, 2024);
}

}  // namespace
