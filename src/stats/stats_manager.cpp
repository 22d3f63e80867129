/*
 * Collects tag events in one StatsFile, stamping each with stats::now(), and writes them out only
 * through Save(). onCreate makes the first component the live instance and starts its file; a
 * later one destroys its own object instead. Lines added since the last save live in memory alone
 * until the next Save(), which onQuit also calls.
 */
#include "stats/stats_manager.h"

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "stats/stats_console.h"

engine::Ref<StatsManager> StatsManager::instance;

void StatsManager::bind() {
    // addTagStats is left out on purpose: records come from the tag store only.
    engine::Registry::add<StatsManager>("StatsManager")
        .op("Save", &StatsManager::Save)
        .op("init", &StatsManager::init)
        .op("saveAndShowStats", &StatsManager::saveAndShowStats);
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
}

void StatsManager::onQuit() {
    // A duplicate never started a file, so only the live recorder has anything to save.
    if (instance.get() == this) Save();
}

// Lines not yet saved are dropped, as start() clears the list; call Save() first to keep them.
void StatsManager::init() {
    file_.start(engine::Settings::dataDir(), engine::Input::deviceId(), stats::now());
}

void StatsManager::addTagStats(std::string_view tag) { file_.add(tag, stats::now()); }

void StatsManager::addTagStats(std::string_view key, std::string_view tag) {
    file_.add(key, tag, stats::now());
}

bool StatsManager::Save() {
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
