#include "headset/register_headset_types.h"

#include "headset/headset_display.h"
#include "headset/pointer_manager.h"
#include "headset/vr_epoque_indicator.h"
#include "headset/vr_menu_manager.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerHeadsetTypes() {
    registerPanoramaTypes();
    if (engine::Registry::find("PointerManager")) return;

    HeadsetDisplay::bind();
    PointerManager::bind();
    VRMenuManager::bind();
    VRMenuButtonText::bind();
    VRLanguageButton::bind();
    VREpoqueIndicator::bind();
    VRepoqueIndicator::bind();
    VRinfoViewer::bind();
}
