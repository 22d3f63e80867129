// Start-up of the guide: where a run keeps its data. A tour or the demo is no
// real visit, so its statistics must not land in the folder a tablet uploads
// from: it gets a temporary folder, removed at the end, unless one is given.
#include "app/app.h"

#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using vestige::testing::TempDir;

struct DataCase {
    const char* what;
    bool throwaway;
    bool option;        // --data-dir given
    bool settingsFile;  // data_dir in the settings file
    bool environment;   // VESTIGE_DATA_DIR set
    bool expectTemporary;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.what; }

// Settings, environment and log state belong to the whole process, so TearDown resets them even
// when an assertion ended the test early.
class StartData : public ::testing::TestWithParam<DataCase> {
protected:
    void SetUp() override { engine::log::setConsole(false); }
    void TearDown() override {
        vestige::removeThrowawayData();
        unsetenv("VESTIGE_DATA_DIR");
        engine::Settings::clear();
        engine::log::setConsole(true);
    }
};

TEST_P(StartData, TemporaryFolderOnlyWhenNoneIsGiven) {
    const DataCase& c = GetParam();
    // "given" is the folder named by option, settings file or environment; "home" takes the place
    // of the user's home, so the default data folder lands in it and not in the real one.
    TempDir given, home;
    const char* realHome = std::getenv("HOME");
    // Copied before setenv, since the pointer from getenv may no longer be valid once the variable
    // changes.
    const std::string savedHome = realHome ? realHome : "";
    setenv("HOME", home.path().c_str(), 1);
    // By the XDG convention this variable overrides ~/.local/share, which the "visit" case expects
    // under the replaced HOME.
    unsetenv("XDG_DATA_HOME");
    vestige::StartOptions o;
    o.contentDir = std::string(VESTIGE_SOURCE_DIR) + "/site/demo";
    o.throwawayData = c.throwaway;
    if (c.option) o.dataDir = given.path();
    if (c.settingsFile) {
        o.settingsFile = home.file("site.conf");
        vestige::testing::writeFile(o.settingsFile, "data_dir = " + given.path() + "\n");
    }
    if (c.environment) setenv("VESTIGE_DATA_DIR", given.path().c_str(), 1);
    ASSERT_TRUE(vestige::configure(o));

    const std::string data = engine::Settings::dataDir();
    if (c.expectTemporary) {
        EXPECT_NE(data, given.path());
        EXPECT_EQ(fs::path(data).parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(fs::is_directory(data));
        // The default folder must not even be created, or a tour would leave traces where real
        // visits keep their data.
        EXPECT_FALSE(fs::exists(home.path() + "/.local/share/vestige"));
        vestige::removeThrowawayData();
        EXPECT_FALSE(fs::exists(data));
    } else {
        // The condition covers all three sources: any one of them leads to the given folder, and
        // "visit", which has none, falls to the default under HOME.
        EXPECT_EQ(data, c.option || c.settingsFile || c.environment ? given.path()
                                                                    : home.path() + "/.local/share/vestige");
        // The clean-up may delete only a folder the run made up itself; a given or default one has
        // to survive it.
        vestige::removeThrowawayData();
        EXPECT_TRUE(fs::is_directory(data));
    }
    engine::log::openFile("");
    setenv("HOME", savedHome.c_str(), 1);
}

// Each source is tried alone with a throwaway run. For "tour_with_settings" the settings file gets
// a data_dir line, so the given folder is expected although throwaway is true.
INSTANTIATE_TEST_SUITE_P(Runs, StartData,
                         ::testing::Values(DataCase{"tour", true, false, false, false, true},
                                           DataCase{"tour_with_option", true, true, false, false, false},
                                           DataCase{"tour_with_settings", true, false, true, false, false},
                                           DataCase{"tour_with_environment", true, false, false, true, false},
                                           DataCase{"visit", false, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
