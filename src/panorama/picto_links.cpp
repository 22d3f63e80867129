#include "panorama/picto_links.h"

#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "games/game_manager.h"
#include "panorama/content_place.h"
#include "panorama/picto_media.h"
#include "panorama/picto_poi.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/value.h"

#include <optional>
#include <typeindex>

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

// Whether `object` carries a component registered as `typeName`.
bool hasComponentNamed(const engine::SceneObject& object, const char* typeName) {
    const engine::TypeInfo* wanted = engine::Registry::find(typeName);
    if (!wanted) return false;
    for (const auto& c : object.components()) {
        const engine::Component& component = *c;
        const engine::TypeInfo* t =
            component.type() ? component.type() : engine::Registry::find(std::type_index(typeid(component)));
        if (t && t->isA(wanted)) return true;
    }
    return false;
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
    engine::log::debug("superpastille id " + std::to_string(superpastilleId));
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
    // A tag picto that turns to face the camera (a label around a model) is
    // served by the scene's game object: a copy there reads the same
    // description and takes the taps, and this one goes away. The billboard
    // belongs to the model viewer, above this layer: it is known by its
    // registered name.
    if (!hasComponentNamed(object(), "LookAtCamera")) return;
    PoiGame* host = PoiGame::instance.get();
    if (!host) {
        engine::log::info("panorama: this scene has no game object (PoiGame): the camera-facing tag picto " +
                          object().name + " keeps its own place");
        return;
    }
    if (&host->object() == &object()) return;  // the copy itself
    host->object().addComponent<PictoTag>()->setXmlFile(&_xmlFile);
    engine::destroy(&object());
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
