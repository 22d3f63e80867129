// A tour is a QA visit: it fails not only on a failed expectation but also on
// an error line that the visit logged and that no `expect-log` of the script
// expects, so that content which only says in the log that it is broken does
// not pass.
#include "platform/engine/log.h"
#include "platform/engine/tour_commands.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Tour;

struct ErrorCase {
    const char* what;
    std::string scene;   // scene file text
    std::string script;  // tour
    bool passes;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class TourErrors : public ::testing::TestWithParam<ErrorCase> {};

const char* kClean = R"(<scene name="S"><object name="A"/></scene>)";
// The scene reader refuses the unknown component with an error line.
const char* kBroken = R"(<scene name="S"><object name="A"><NoSuchComponent/></object></scene>)";

TEST_P(TourErrors, AnErrorNobodyExpectsFailsTheTour) {
    const ErrorCase& c = GetParam();
    engine::testing::Harness h;
    engine::TourCommands::add("log-error", {"[\"text\"]"}, "logs an error line", [](engine::TourLine& line) {
        engine::log::error(line.args.empty() ? "something broke" : line.args[0]);
        return true;
    });
    h.loadSceneText(c.scene);
    EXPECT_EQ(Tour::runText(c.script, "t.tour", h.input()), c.passes);
    EXPECT_EQ(h.logged("Tour t.tour: an error was logged that no expect-log of the script expects"),
              !c.passes);
    engine::TourCommands::remove("log-error");
}

INSTANTIATE_TEST_SUITE_P(
    Tours, TourErrors,
    ::testing::Values(
        ErrorCase{"clean", kClean, "frames 2\n", true},
        ErrorCase{"broken_scene", kBroken, "frames 2\n", false},
        ErrorCase{"broken_scene_expected", kBroken, "frames 2\nexpect-log NoSuchComponent\n", true},
        ErrorCase{"error_during_the_visit", kClean, "frames 1\nlog-error\nframes 1\n", false},
        ErrorCase{"error_during_the_visit_expected", kClean, "log-error\nexpect-log \"something broke\"\n",
                  true},
        ErrorCase{"another_error_expected", kClean,
                  "log-error \"other trouble\"\nlog-error\nexpect-log \"something broke\"\n", false},
        ErrorCase{"quit_early", kBroken, "quit\nexpect-log NoSuchComponent\n", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TourErrors, WarningsAndTheEchoOfTheScriptDoNotCount) {
    engine::testing::Harness h;
    h.loadSceneText(kClean);
    engine::log::warning("a warning only");
    EXPECT_TRUE(Tour::runText("frames 1\nexpect-no-log \"Error\"\n", "t.tour", h.input()));
}

}  // namespace
