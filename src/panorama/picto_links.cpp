/*
 * Reacts to taps on hotspots that load a panorama, animate a hub panel, set a tag or open an AR
 * scene. Three of the four types read one value from their description in init() through the
 * shared helpers, and the tap uses only the stored field. When that read fails the field keeps the
 * value it had, so a tap still works with the default or the scene setting.
 */
#include "panorama/picto_links.h"

#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "panorama/content_place.h"
#include "panorama/picto_media.h"
#include "panorama/picto_poi.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/value.h"

#include <optional>

namespace Kovra {

namespace {

// The text of the description's first `child`, or nothing (and one error line
// saying what the picto lacks) when it has none.
std::optional<std::string> childText(const Picto& picto, const std::string& child, const std::string& what) {
    // Serves both as the parser's source name and as the wording of the error line, so both name
    // the same picto.
    const std::string source = "picto " + picto.object().name;
    const XElement root = XElement::root(XMLfunctions::parseDocument(picto.xmlFile(), source));
    if (!root) return std::nullopt;  // the reader named the picto
    const XElement e = XMLfunctions::GetFirstChildElement(root, child, activeTags());
    if (!e) {
        engine::log::error("panorama: the " + source + " has no \"" + child + "\": it names no " + what);
        return std::nullopt;
    }
    return e.value();
}

// Adds a number check to childText(), which has already logged a missing child; only text that
// does not parse is logged here.
std::optional<std::int32_t> childNumber(const Picto& picto, const std::string& child,
                                        const std::string& what) {
    const std::optional<std::string> text = childText(picto, child, what);
    if (!text) return std::nullopt;
    const std::optional<int> n = engine::parseInt(*text);
    if (!n)
        engine::log::error("panorama: the picto " + picto.object().name + " names no " + what + ": its \"" +
                           child + "\" is '" + *text + "'");
    return n;
}

}  // namespace

void PictoSiege::init() {
    if (const auto n = childNumber(*this, "id", "POI")) poiId = *n;
}

void PictoSiege::onTap(engine::PointerEvent&) {
    // The old number has to be saved before the next line overwrites it: going from POI 1 to poiId
    // 2 leaves poiToGoBackto at 1 and POInum at 2.
    PictoPOI::poiToGoBackto = Data360Manager::POInum;
    Data360Manager::POInum = poiId;
    engine::Scenes::load("pano360");
}

void PictoSiege::bind() {
    engine::Registry::add<PictoSiege>("PictoSiege", "Picto").field("poiId", &PictoSiege::poiId);
}

void PictoSuperPastille::init() {
    const auto n = childNumber(*this, "id", "super-pastille panel");
    if (!n) return;
    superpastilleId = *n;
    engine::log::info("superpastille id " + std::to_string(superpastilleId));
}

void PictoSuperPastille::onTap(engine::PointerEvent&) {
    // The id is part of the animation name, so id 3 plays "ShowSuperPastille3".
    const std::string panel = "ShowSuperPastille" + std::to_string(superpastilleId);
    if (UiHub* hub = uiHubFor("the panel \"" + panel + "\"", "PictoSuperPastille", *this))
        hub->PlayAnimation(panel);
}

void PictoSuperPastille::bind() {
    engine::Registry::add<PictoSuperPastille>("PictoSuperPastille", "Picto")
        .field("superpastilleId", &PictoSuperPastille::superpastilleId);
}

// A tag picto on a camera-facing object hands itself to the game object; both
// belong to the 3D objects and the games, which come with their own types.
void PictoTag::init() {
    if (const auto tag = childText(*this, "tag", "tag")) tagToAdd = *tag;
}

void PictoTag::onTap(engine::PointerEvent&) {
    // Empty when init() found no tag and no scene setting gave one; the value under "jeu" then
    // stays as it is.
    if (tagToAdd.empty()) return;
    if (TagManager* store = TagManager::instance.get()) store->AddTag("jeu", tagToAdd);
}

void PictoTag::bind() {
    engine::Registry::add<PictoTag>("PictoTag", "Picto").field("tagToAdd", &PictoTag::tagToAdd);
}

// One handler for all pictos of this type; it starts out empty.
std::function<void(const PictoVuforia&)> PictoVuforia::openARScene;

void PictoVuforia::onTap(engine::PointerEvent&) {
    // An installed handler takes over the whole tap, so the "vuforia" tag is not set here in that
    // case.
    if (openARScene) return openARScene(*this);
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("vuforia", "vuforia" + std::to_string(poiIndex));
    // Reached with or without a tag store, since the condition above covers only AddTag.
    notAvailable("AR scene", "PictoVuforia", *this);
}

void PictoVuforia::bind() {
    engine::Registry::add<PictoVuforia>("PictoVuforia", "Picto")
        .field("poiIndex", &PictoVuforia::poiIndex)
        .field("ARText_consigne", &PictoVuforia::ARText_consigne)
        .op("getPoiIndex", &PictoVuforia::getPoiIndex)
        .op("setPoiIndex", &PictoVuforia::setPoiIndex);
}

}  // namespace Kovra
