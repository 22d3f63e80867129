#include "ar/register_ar_types.h"

#include "ar/ar_camera.h"
#include "ar/ar_scene_settings.h"
#include "ar/ar_target.h"
#include "panorama/picto_links.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerArTypes() {
    using namespace Kovra;
    registerPanoramaTypes();
    PictoVuforia::openARScene = [](const PictoVuforia& picto) { openARScene(picto); };
    if (engine::Registry::find("ARSceneSettings")) return;

    ARSceneSettings::bind();
    ARCamera::bind();
    ARTarget::bind();
}
