#pragma once
// The engine's debug log. Components write their lines through these calls with
// the exact text the product documents; sinks decide where the lines go (console,
// a log file in the data folder, a capture buffer for tests and tours).

#include "platform/engine/connection.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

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
