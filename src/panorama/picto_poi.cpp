/*
 * Moves the visitor to another POI by changing shared state and reloading the panorama scene. init
 * reads the destination number from the description, and a tap records the present POI for the way
 * back, publishes the new one and loads "pano360".
 */
#include "panorama/picto_poi.h"

#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "media/on_click_functions.h"
#include "panorama/content_place.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/value.h"

namespace Kovra {

// A reference, not a copy: writing through it changes the variable that OnClickFunctions itself
// uses.
std::int32_t& PictoPOI::poiToGoBackto = OnClickFunctions::poiToGoBackto;

void PictoPOI::init() {
    const XElement root = XElement::root(XMLfunctions::parseDocument(_xmlFile, "picto " + object().name));
    const XElement id = XMLfunctions::GetFirstChildElement(root, "id", activeTags());
    // A missing "id" and one that is not a number end the same way: an error line, with poiId left
    // as it was.
    const std::optional<int> n = id ? engine::parseInt(id.value()) : std::nullopt;
    if (!n) {
        engine::log::error("panorama: the picto " + object().name + " names no POI: its \"id\" is '" +
                           (id ? id.value() : std::string()) + "'");
        return;
    }
    poiId = *n;
}

void PictoPOI::onTap(engine::PointerEvent&) {
    engine::log::info("setting poiToGoBack to " + std::to_string(Data360Manager::POInum));
    // Must run before POInum is overwritten below, or the way back would lead to the destination.
    // Going from POI 1 to POI 2 leaves 1 here, the tag "poinum" at "poi2" and POInum at 2.
    poiToGoBackto = Data360Manager::POInum;
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("poinum", "poi" + std::to_string(poiId));
    Data360Manager::POInum = poiId;
    engine::Scenes::load("pano360");
}

void PictoPOI::bind() {
    engine::Registry::add<PictoPOI>("PictoPOI", "Picto").field("poiId", &PictoPOI::poiId);
}

}  // namespace Kovra
