#pragma once
// The battery watcher: whenever the device goes onto external power or off it,
// the keyed tag "battery" says so with the level, "Device_plugged_with:57%" or
// "Device_unplugged_with:31%". Nothing in the guide reads the tag: it is there
// for the usage statistics, which record every tag change. One watcher serves
// the whole run and keeps its object across scene loads; a copy that a scene
// brings again removes itself.
//
//   <object name="Battery"><BatteryManager/></object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>

class BatteryManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<BatteryManager> instance;
    // On external power at the last check.
    bool isDevicePlugged = false;

    // Charging, plugged in but not charging, or full.
    bool isPlugged();
    // The tag's value for a change to `plugged` at `level` (0..1, -1 unknown):
    // the level × 100 as a decimal number ("57", "33.3", "-100").
    static std::string batteryTag(bool plugged, float level);

    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;
};
