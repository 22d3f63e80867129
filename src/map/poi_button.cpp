/*
 * Passes poiIndex to the scene manager on a tap, so the number must be set beforehand: an
 * untouched button asks for scene 0. Without a live manager the tap does nothing but log an error.
 */
#include "map/poi_button.h"

#include "core/custom_scene_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

namespace Kovra {

void POIButton::onTap(engine::PointerEvent&) {
    if (CustomSceneManager* scenes = CustomSceneManager::instance.get()) {
        scenes->loadScene(poiIndex);
        return;
    }
    engine::log::error("map: POI button " + std::to_string(poiIndex) +
                       " tapped without a scene manager in the scene: nothing opens");
}

void POIButton::bind() {
    engine::Registry::add<POIButton>("POIButton", "Picto")
        .field("poiIndex", &POIButton::poiIndex)
        .op("getPoiIndex", &POIButton::getPoiIndex)
        .op("setPoiIndex", &POIButton::setPoiIndex);
}

}  // namespace Kovra
