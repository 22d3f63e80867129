#include "stats/stats_console.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

engine::Ref<StatsConsole> StatsConsole::instance;

void StatsConsole::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<StatsConsole>("StatsConsole").field("console", &StatsConsole::console);
}

void StatsConsole::onCreate() {
    if (!instance) instance = this;
    if (!console) console = object().getComponent<engine::Text>();
}

void StatsConsole::show(const std::string& text) {
    if (engine::Text* t = console.get()) {
        t->text = text;
        return;
    }
    engine::log::warning("StatsConsole on " + object().path() + " has no text to show the statistics in");
}
