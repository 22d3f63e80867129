#include "panorama/register_panorama_types.h"

#include "core/register_core_types.h"
#include "panorama/change_light.h"
#include "panorama/pano.h"
#include "panorama/picto.h"
#include "panorama/picto_manager.h"
#include "panorama/sky_material.h"
#include "panorama/switch360.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerPanoramaTypes() {
    registerCoreTypes();
    if (engine::Registry::find("Switch360")) return;
    using namespace Kovra;
    Pano::bind();
    PictoManager::bind();
    Picto::bind();
    Switch360::bind();
    ChangeLight::bind();
    ChangeSkybox::bind();
    LoadCameraSkybox::bind();
}
