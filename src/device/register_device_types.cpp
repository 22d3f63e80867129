#include "device/register_device_types.h"

#include "device/audio_volume_manager.h"
#include "device/battery_manager.h"
#include "device/contrast_manager.h"
#include "device/show_or_hide_slider.h"
#include "device/sleep_manager.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"
#include "stats/register_stats_types.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerDeviceTypes() {
    registerPanoramaTypes();
    registerStatsTypes();
    if (engine::Registry::find("BatteryManager")) return;

    BatteryManager::bind();
    SleepManager::bind();
    AudioVolumeManager::bind();
    ContrastManager::bind();
    ShowOrHideSlider::bind();
}
