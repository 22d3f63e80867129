/*
 * On creation in the headset build, loads the Cardboard device unless it is already loaded, then
 * turns stereo on if it is off.
 */
#include "headset/headset_display.h"

#include "core/data360_manager.h"
#include "platform/engine/registry.h"
#include "platform/xr/xr.h"

void HeadsetDisplay::onCreate() {
    using engine::xr::XR;
    if (!Data360Manager::gearBuild) return;
    if (XR::loadedDeviceName() != XR::kCardboard) XR::loadDevice(XR::kCardboard);
    if (!XR::stereoEnabled()) XR::setStereoEnabled(true);
}

void HeadsetDisplay::bind() { engine::Registry::add<HeadsetDisplay>("HeadsetDisplay", "Behaviour"); }
