#pragma once
// The engine's debug log. Components write their lines through these calls with
// the exact text the product documents; sinks decide where the lines go (console,
// a log file in the data folder, a capture buffer for tests and tours).
//
// Lines a component writes for each frame or each item of a list (a picto made,
// a tap counted, an upload attempt every few seconds) are debug lines: the
// console and the log file show them only at the level "debug" (setting
// log_level); the capture buffer keeps every line, so tours and tests read them.

#include "platform/engine/connection.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void debug(std::string_view text);
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// The lowest level the console, the log file and the listeners get (Info by
// default); the capture buffer keeps every line whatever it is.
void setLevel(Level level);
Level currentLevel();
// "debug", "info", "warning", "error" (the names levelName gives).
std::optional<Level> levelNamed(std::string_view name);

// Console output (stderr); on by default, off in tests unless VESTIGE_LOG_CONSOLE=1.
void setConsole(bool on);
// Appends every line to this file from now on (it rolls over at 5 MB, keeping
// one previous file); an empty path closes the file.
bool openFile(const std::string& path);

// Keeps every line in memory until cleared; used by tests and tours.
void startCapture();
void stopCapture();
void clearCapture();
const std::vector<Line>& captured();
// True when some captured line contains `fragment`.
bool capturedContains(std::string_view fragment);

// Extra listeners, for instance an on-screen console; each stays as long as its
// connection.
Connection addListener(std::function<void(const Line&)> listener);

std::string_view levelName(Level level);

}  // namespace engine::log
