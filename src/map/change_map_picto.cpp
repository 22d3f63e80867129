/*
 * Chooses a POI button's sprite from two store tags, the visit mode and the POI's visited mark.
 * The first frame registers for refreshes and gathers what Refresh needs; after that Refresh can
 * run again at any time.
 */
#include "map/change_map_picto.h"

#include "core/tag_manager.h"
#include "map/poi_button.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace Kovra {

void ChangeMapPicto::onFirstFrame() {
    m_tags.push_back(key);
    registerRefresh();
    image = object().getComponent<engine::Image>();
    // A POIButton on the same object overrides the poiId set in the scene.
    if (auto* button = object().getComponent<POIButton>()) poiId = button->getPoiIndex();
    // Comes last because Refresh uses both image and poiId.
    Refresh();
}

void ChangeMapPicto::Refresh() {
    TagManager* store = TagManager::instance.get();
    engine::Image* img = image.get();
    // When the store, the image or the key is missing, the sprite stays as it is; so it does for a
    // mode other than the two below.
    if (!store || !img || !store->tagDictionary().ContainsKey(key)) return;
    const std::string mode = store->GetTag(key);
    const bool visited = store->ContainTag("poi" + std::to_string(poiId) + "_visited");
    if (mode == "ludique")
        img->sprite = visited ? ludiqueVisited : ludiqueSprite;
    else if (mode == "guide")
        img->sprite = visited ? guideVisited : guideSprite;
}

void ChangeMapPicto::bind() {
    engine::Registry::add<ChangeMapPicto>("ChangeMapPicto", "TAGObject")
        .field("key", &ChangeMapPicto::key)
        .field("ludiqueSprite", &ChangeMapPicto::ludiqueSprite)
        .field("ludiqueVisited", &ChangeMapPicto::ludiqueVisited)
        .field("guideSprite", &ChangeMapPicto::guideSprite)
        .field("guideVisited", &ChangeMapPicto::guideVisited)
        .field("poiId", &ChangeMapPicto::poiId)
        .op("Refresh", &ChangeMapPicto::Refresh);
}

}  // namespace Kovra
