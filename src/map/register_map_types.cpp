#include "map/register_map_types.h"

#include "map/geoloc_manager.h"
#include "map/map_manager.h"
#include "map/poi_button.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerMapTypes() {
    using namespace Kovra;
    registerPanoramaTypes();
    if (engine::Registry::find("Map_Manager")) return;

    Map_Manager::bind();
    Geoloc_Manager::bind();
    POIButton::bind();
}
