#include "stats/register_stats_types.h"

#include "platform/engine/registry.h"
#include "stats/stats_console.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"

void registerStatsTypes() {
    using engine::Registry;
    if (Registry::find("StatsManager")) return;
    engine::registerEngineTypes();
    // addTagStats is left out on purpose: records come from the tag store only.
    Registry::add<StatsManager>("StatsManager")
        .op("Save", &StatsManager::Save)
        .op("init", &StatsManager::init)
        .op("saveAndShowStats", &StatsManager::saveAndShowStats);
    // FTPPassword stays settable for completeness, but deployments give it in
    // the settings file or the environment, never in a scene.
    Registry::add<upload_to_ftp>("upload_to_ftp", "Behaviour")
        .field("FTPServer", &upload_to_ftp::FTPServer)
        .field("FTPPath", &upload_to_ftp::FTPPath)
        .field("FTPUserName", &upload_to_ftp::FTPUserName)
        .field("FTPPassword", &upload_to_ftp::FTPPassword)
        .field("checkNetwork", &upload_to_ftp::checkNetwork)
        .field("allowCarrierDataNetwork", &upload_to_ftp::allowCarrierDataNetwork)
        .field("autoRepeat", &upload_to_ftp::autoRepeat)
        .field("waitingTime", &upload_to_ftp::waitingTime)
        .op("UploadStatFiles", &upload_to_ftp::UploadStatFiles);
    Registry::add<StatsConsole>("StatsConsole").field("console", &StatsConsole::console);
}
