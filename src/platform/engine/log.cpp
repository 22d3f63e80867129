/*
 * Passes a line to the console, a log file, listeners and an in-memory capture. The level helpers
 * all go through write(), which applies the level to the first three and lets the capture, while
 * on, take everything. One State, created on first use, holds sinks, settings, captured lines and
 * listeners, so a setter affects the very next line.
 */
#include "platform/engine/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>

namespace engine::log {
namespace {

struct State {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    bool capturing = false;
    Level level = Level::Info;
    std::vector<Line> lines;
    std::map<int, std::function<void(const Line&)>> listeners;
    int nextId = 1;
    bool dispatching = false;
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

spdlog::logger& consoleLogger() {
    auto& s = state();
    if (!s.console) {
        s.console = std::make_shared<spdlog::logger>("vestige",
                                                     std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("[%L] %v");
        // A new spdlog logger starts at info and would drop debug lines; write() has already
        // applied the level, so nothing is filtered here.
        s.console->set_level(spdlog::level::trace);
    }
    return *s.console;
}

}  // namespace

void write(Level level, std::string_view text) {
    auto& s = state();
    // Relies on the enum running from least to most severe: at level Warning an Info line is not
    // shown, but can still be captured.
    const bool shown = level >= s.level;
    if (!shown && !s.capturing) return;
    // The text goes in as an argument, not as the format string, so braces in it print as they
    // are.
    if (shown && s.consoleOn) consoleLogger().log(toSpd(level), "{}", text);
    if (shown && s.file) {
        s.file->log(toSpd(level), "{}", text);
        s.file->flush();
    }
    Line line{level, std::string(text)};
    if (shown && !s.listeners.empty() && !s.dispatching) {
        // A listener that logs would recurse; its lines go to the sinks only.
        s.dispatching = true;
        // Listeners removed by an earlier one are not called.
        std::vector<int> ids;
        // The ids are copied first because a listener may add or remove entries while it runs; one
        // added now gets its first line from a later write.
        for (auto& [id, fn] : s.listeners) ids.push_back(id);
        for (int id : ids) {
            auto it = s.listeners.find(id);
            if (it == s.listeners.end()) continue;
            // A copy, so that a listener dropping its own connection does not destroy the function
            // it is running in.
            auto fn = it->second;
            fn(line);
        }
        s.dispatching = false;
    }
    // Moved last, since the listeners needed the line. A line that a listener logs is therefore
    // captured ahead of the line that triggered it.
    if (s.capturing) s.lines.push_back(std::move(line));
}

void debug(std::string_view text) { write(Level::Debug, text); }
void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

void setLevel(Level level) { state().level = level; }
Level currentLevel() { return state().level; }

std::optional<Level> levelNamed(std::string_view name) {
    // The match is exact, case included: "Info" gives no level.
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error})
        if (levelName(l) == name) return l;
    return std::nullopt;
}

void setConsole(bool on) { state().consoleOn = on; }

bool openFile(const std::string& path) {
    auto& s = state();
    // The old file is let go first, so after a failed open the error below reaches only the other
    // outputs.
    s.file.reset();
    if (path.empty()) return true;
    try {
        // A guide runs for months on one tablet: the file rolls over at 5 MB,
        // keeping the previous one as PATH.1.
        s.file = std::make_shared<spdlog::logger>(
            "vestige-file", std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 5 * 1024 * 1024, 1));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::trace);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        s.file.reset();
        write(Level::Error, std::string("engine: cannot open log file ") + path + ": " + e.what());
        return false;
    }
}

void startCapture() { state().capturing = true; }
void stopCapture() { state().capturing = false; }
void clearCapture() { state().lines.clear(); }
// This is the live buffer, not a copy: a later captured line may reallocate it and invalidate
// iterators and references to its lines.
const std::vector<Line>& captured() { return state().lines; }

bool capturedContains(std::string_view fragment) {
    const auto& lines = state().lines;
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

Connection addListener(std::function<void(const Line&)> listener) {
    auto& s = state();
    const int id = s.nextId++;
    // Ids only grow and the map is sorted by id, so listeners run in subscription order.
    s.listeners.emplace(id, std::move(listener));
    return Connection([id] { state().listeners.erase(id); });
}

std::string_view levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

}  // namespace engine::log
