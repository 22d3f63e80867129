/*
 * Checks that log lines reach both a file and the in-memory capture, and that a file that can't be
 * opened is reported without stopping the log. The settings belong to the log as a whole and not
 * to a test, so each test turns the console off, starts and clears the capture, and stops it at
 * the end.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

TEST(EngineLog, FileSinkKeepsEveryLineWithItsLevelAndCaptureSeesThem) {
    // The process id keeps test runs going on at the same time from sharing a file; the removal
    // below clears one left by an earlier process with the same id.
    const auto path =
        std::filesystem::temp_directory_path() / ("vestige-log-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    engine::log::setConsole(false);
    engine::log::startCapture();
    engine::log::clearCapture();
    ASSERT_TRUE(engine::log::openFile(path.string()));
    engine::log::info("Upload successful.");
    engine::log::warning(" there is no Camera in the scene !");
    engine::log::error("Error uploading file: x");
    engine::log::openFile("");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[info] Upload successful."), std::string::npos);
    EXPECT_NE(text.str().find("[warning]  there is no Camera in the scene !"), std::string::npos);
    EXPECT_NE(text.str().find("[error] Error uploading file: x"), std::string::npos);
    // Exactly three, because the capture was cleared before the first line was logged.
    ASSERT_EQ(engine::log::captured().size(), 3u);
    EXPECT_EQ(engine::log::captured()[1].level, engine::log::Level::Warning);
    EXPECT_EQ(engine::log::captured()[1].text, " there is no Camera in the scene !");  // exact, spaces kept
    engine::log::stopCapture();
    std::filesystem::remove(path);
}

TEST(EngineLog, AnUnwritableFileIsReportedAndLoggingGoesOn) {
    engine::log::setConsole(false);
    engine::log::startCapture();
    engine::log::clearCapture();
    // A folder that cannot exist: its parent is a plain file.
    const auto blocker =
        std::filesystem::temp_directory_path() / ("vestige-log-block-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the plain file exists before
    // openFile tries a path beneath it.
    std::ofstream(blocker) << "x";
    const std::string path = (blocker / "vestige.log").string();
    EXPECT_FALSE(engine::log::openFile(path));
    engine::log::info("still here");
    // The failure is itself a log line, so the capture has to be running before openFile is
    // called.
    EXPECT_TRUE(engine::log::capturedContains("engine: cannot open log file " + path));
    std::filesystem::remove(blocker);
    EXPECT_TRUE(engine::log::capturedContains("still here"));
    engine::log::stopCapture();
}

}  // namespace
