/*
 * Polls the battery and turns a change of its plugged state into a tag. The first frame claims the
 * shared instance and records the starting state without a tag, so only later changes are
 * reported.
 */
#include "device/battery_manager.h"

#include "core/tag_manager.h"
#include "device/decimal_text.h"
#include "platform/device/device.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

engine::Ref<BatteryManager> BatteryManager::instance;

void BatteryManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<BatteryManager>("BatteryManager")
        .field("isDevicePlugged", &BatteryManager::isDevicePlugged)
        .op("isPlugged", &BatteryManager::isPlugged);
}

bool BatteryManager::isPlugged() { return engine::device::Device::battery().read().plugged(); }

std::string BatteryManager::batteryTag(bool plugged, float level) {
    return std::string(plugged ? "Device_plugged_with:" : "Device_unplugged_with:") +
           decimalText(level * 100.0f) + "%";
}

void BatteryManager::onFirstFrame() {
    if (instance && instance.get() != this) {
        engine::destroy(&object());
        return;
    }
    instance = this;
    engine::keepAcrossLoads(&object());
    isDevicePlugged = isPlugged();
}

void BatteryManager::onFrame() {
    if (instance.get() != this) return;
    // One reading serves both the comparison and the level, so the two halves of the tag describe
    // the same moment.
    const engine::device::BatteryReading now = engine::device::Device::battery().read();
    if (now.plugged() == isDevicePlugged) return;
    // Stored before the tag store is looked up: a change that finds no store is dropped, not
    // reported late.
    isDevicePlugged = now.plugged();
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get())
        store->AddTag("battery", batteryTag(isDevicePlugged, now.level));
}

void BatteryManager::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the watcher that stays.
    if (instance.get() == this) instance = nullptr;
}
