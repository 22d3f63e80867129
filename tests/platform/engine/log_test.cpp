/*
 * Checks where a logged line ends up: in the file, with listeners and in the capture that tests
 * read. The level filters the file and the listeners, while the capture takes every line. Console,
 * level, capture and open file are state shared by the whole process, so each test that logs sets
 * up what it needs, stops its capture and removes its files.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

TEST(EngineLog, FileSinkKeepsEveryLineWithItsLevelAndCaptureSeesThem) {
    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto path =
        std::filesystem::temp_directory_path() / ("vestige-log-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    engine::log::setConsole(false);
    engine::log::startCapture();
    // The exact count checked below needs an empty capture, whatever was logged earlier in the
    // process.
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
    // Two spaces follow the level: one separates it from the text, the other belongs to the
    // message and must not be trimmed.
    EXPECT_NE(text.str().find("[warning]  there is no Camera in the scene !"), std::string::npos);
    EXPECT_NE(text.str().find("[error] Error uploading file: x"), std::string::npos);
    ASSERT_EQ(engine::log::captured().size(), 3u);
    EXPECT_EQ(engine::log::captured()[1].level, engine::log::Level::Warning);
    EXPECT_EQ(engine::log::captured()[1].text, " there is no Camera in the scene !");  // exact, spaces kept
    engine::log::stopCapture();
    std::filesystem::remove(path);
}

TEST(EngineLog, DebugLinesShowOnlyAtTheDebugLevelButAreAlwaysCaptured) {
    const auto path =
        std::filesystem::temp_directory_path() / ("vestige-log-debug-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    engine::log::setConsole(false);
    engine::log::startCapture();
    engine::log::clearCapture();
    std::vector<std::string> heard;
    // The listener writes into heard by reference, so heard is declared first and outlives the
    // connection.
    const engine::Connection listening =
        engine::log::addListener([&](const engine::log::Line& l) { heard.push_back(l.text); });
    ASSERT_TRUE(engine::log::openFile(path.string()));
    // Relies on no earlier test having left another level behind, which is why this one sets Info
    // again once its lines are written.
    EXPECT_EQ(engine::log::currentLevel(), engine::log::Level::Info);
    engine::log::debug("instantatig POI");
    engine::log::info("clicking on text");
    // Of the five lines three pass: the first debug line is dropped at Info, "try to connect"
    // passes at Debug, and "playing video" is dropped at Warning, where only the warning gets
    // through.
    engine::log::setLevel(engine::log::Level::Debug);
    engine::log::debug("try to connect");
    engine::log::setLevel(engine::log::Level::Warning);
    engine::log::info("playing video");
    engine::log::warning("video: no subtitles");
    engine::log::setLevel(engine::log::Level::Info);
    engine::log::openFile("");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("instantatig POI"), std::string::npos) << "a debug line at the info level";
    EXPECT_NE(text.str().find("[info] clicking on text"), std::string::npos);
    EXPECT_NE(text.str().find("[debug] try to connect"), std::string::npos);
    EXPECT_EQ(text.str().find("playing video"), std::string::npos);
    EXPECT_NE(text.str().find("[warning] video: no subtitles"), std::string::npos);
    EXPECT_EQ(heard, (std::vector<std::string>{"clicking on text", "try to connect", "video: no subtitles"}));
    // Tours and tests read every line, whatever the level.
    ASSERT_EQ(engine::log::captured().size(), 5u);
    EXPECT_EQ(engine::log::captured()[0].level, engine::log::Level::Debug);
    EXPECT_EQ(engine::log::captured()[0].text, "instantatig POI");
    EXPECT_TRUE(engine::log::capturedContains("playing video"));
    engine::log::stopCapture();
    std::filesystem::remove(path);
}

TEST(EngineLog, LevelsByName) {
    for (const auto level : {engine::log::Level::Debug, engine::log::Level::Info, engine::log::Level::Warning,
                             engine::log::Level::Error})
        EXPECT_EQ(engine::log::levelNamed(engine::log::levelName(level)), level);
    EXPECT_EQ(engine::log::levelNamed("verbose"), std::nullopt);
    // Names are matched with their case: the round trip above shows that the debug level has a
    // name, and "Debug" is not it.
    EXPECT_EQ(engine::log::levelNamed("Debug"), std::nullopt);
}

TEST(EngineLog, AnUnwritableFileIsReportedAndLoggingGoesOn) {
    engine::log::setConsole(false);
    engine::log::startCapture();
    engine::log::clearCapture();
    // A folder that cannot exist: its parent is a plain file.
    const auto blocker =
        std::filesystem::temp_directory_path() / ("vestige-log-block-" + std::to_string(::getpid()));
    // The stream is a temporary that closes at the end of this statement, so the plain file is in
    // place before a path beneath it is tried.
    std::ofstream(blocker) << "x";
    const std::string path = (blocker / "vestige.log").string();
    EXPECT_FALSE(engine::log::openFile(path));
    engine::log::info("still here");
    // The failure is reported through the log itself, so the capture has to be running before
    // openFile() is called.
    EXPECT_TRUE(engine::log::capturedContains("engine: cannot open log file " + path));
    std::filesystem::remove(blocker);
    EXPECT_TRUE(engine::log::capturedContains("still here"));
    engine::log::stopCapture();
}

}  // namespace
