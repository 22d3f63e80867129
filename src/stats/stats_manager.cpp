#include "stats/stats_manager.h"

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "stats/stats_console.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

engine::Ref<StatsManager> StatsManager::instance;

namespace {

constexpr float kDefaultSaveDelay = 30;
constexpr int kLongestSaveDelay = 60;

}  // namespace

void StatsManager::bind() {
    engine::RunState::add(instance);
    // addTagStats is left out on purpose: records come from the tag store only.
    engine::Registry::add<StatsManager>("StatsManager", "Behaviour")
        .op("Save", &StatsManager::Save)
        .op("init", &StatsManager::init)
        .op("saveAndShowStats", &StatsManager::saveAndShowStats);
}

float StatsManager::saveDelay() {
    const std::string v = engine::Settings::getOr("stats_save_delay", "", "VESTIGE_STATS_SAVE_DELAY");
    if (v.empty()) return kDefaultSaveDelay;
    if (v.size() <= 2 && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int seconds = std::stoi(v);
        if (seconds >= 1 && seconds <= kLongestSaveDelay) return static_cast<float>(seconds);
    }
    // Settings::check has said so at start-up; the default keeps the visit safe.
    return kDefaultSaveDelay;
}

void StatsManager::onCreate() {
    if (instance && instance.get() != this) {
        engine::destroy(&object());
        return;
    }
    instance = this;
    engine::keepAcrossLoads(&object());
    // Saves that a crash cut short leave their temporary beside the file.
    if (const int n = stats::removeStaleTemporaries(engine::Settings::dataDir()); n > 0)
        engine::log::info("Removed " + std::to_string(n) + " unfinished statistics save(s)");
    init();
    // A scene load follows a choice of the visitor (a POI, the map, home):
    // what led there is on the disk before the next scene is used.
    sceneLoaded_ = engine::Scenes::loaded().addListener([this](const std::string&) {
        if (file_.hasUnsavedRecords()) Save();
    });
}

void StatsManager::onQuit() {
    // A duplicate never started a file, so only the live recorder has anything to save.
    if (instance.get() == this) Save();
}

// Lines not yet saved are dropped, as start() clears the list; call Save() first to keep them.
void StatsManager::init() {
    file_.start(engine::Settings::dataDir(), engine::Input::deviceId(), stats::now());
}

void StatsManager::addTagStats(std::string_view tag) {
    file_.add(tag, stats::now());
    changed();
}

void StatsManager::addTagStats(std::string_view key, std::string_view tag) {
    file_.add(key, tag, stats::now());
    changed();
}

// The first change after a save sets the time of the next one; later changes
// ride along, so a busy visit is saved at the delay, never later.
void StatsManager::changed() {
    if (saveDue_ || instance.get() != this) return;
    if (!isActiveAndEnabled()) return;  // no timers while off; scene loads and quit still save
    saveDue_ = true;
    invoke(
        [this] {
            saveDue_ = false;
            if (file_.hasUnsavedRecords()) Save();
        },
        saveDelay());
}

bool StatsManager::Save() {
    if (file_.saved()) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file_.path(), ec))) {
            // The saved version left the folder: the uploader sent it (or
            // someone took it away). The server's copy must stay as it is,
            // so the records since go to a file of their own.
            const std::string sent = file_.path();
            file_.carryOn(engine::Settings::dataDir(), engine::Input::deviceId(), stats::now());
            engine::log::info("Statistics file " + sent +
                              " is no longer here (sent); the records since go to " + file_.path());
        }
    }
    std::string error;
    if (file_.save(error)) return true;
    engine::log::error("Cannot save statistics file " + file_.path() + ": " + error);
    return false;
}

std::string StatsManager::shownText() const {
    std::string text = file_.text();
    return text.substr(stats::kByteOrderMark.size());
}

void StatsManager::saveAndShowStats() {
    // The result is ignored: the text comes from memory, so it is shown even when the save failed.
    Save();
    StatsConsole* console = StatsConsole::instance.get();
    if (!console) {
        engine::log::warning("No statistics console to show the statistics on");
        return;
    }
    console->show(shownText());
}
