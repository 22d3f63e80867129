/*
 * Registers the engine's own types, then the three statistics types, unless the registry already
 * knows StatsManager.
 */
#include "stats/register_stats_types.h"

#include "platform/engine/registry.h"
#include "stats/stats_console.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"

void registerStatsTypes() {
    if (engine::Registry::find("StatsManager")) return;
    engine::registerEngineTypes();
    StatsManager::bind();
    upload_to_ftp::bind();
    StatsConsole::bind();
}
