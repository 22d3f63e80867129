/*
 * Keeps the run-wide values and reacts to each scene load. The first live hub subscribes to the
 * engine's loaded event in onCreate; OnSceneLoaded then looks up the camera and title, shuts the
 * panel flags, unloads the queued archives and, in a panorama scene, builds the panorama from
 * POInum. That build reads the POI's XML and passes its root to addXmlObject, which creates the
 * component by its registered name. Picto lists go through the same function and are then queued
 * for the XML refresher. POInum must therefore be set before the scene loads.
 */
#include "core/data360_manager.h"

#include "core/content_files.h"
#include "core/legacy_player.h"
#include "core/scene_names.h"
#include "core/tag_object.h"
#include "core/xml_placeholders.h"
#include "core/xml_refresher.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"

engine::Ref<Data360Manager> Data360Manager::instance;
bool Data360Manager::gearBuild = false;
bool Data360Manager::moletteRelease = true;
bool Data360Manager::switchAngle = false;
// -1 lies below any normal volume and stands until a value is stored; bind repeats the same start
// value for RunState, so the two must be changed together.
float Data360Manager::audioVolume = -1;
float Data360Manager::contraste = -1;
std::string Data360Manager::langue = "FR";
float Data360Manager::xAngle = 0;
float Data360Manager::yAngle = 0;
float Data360Manager::moletteAngle = 0;
float Data360Manager::angleStart = 0;
float Data360Manager::angleEnd = 0;
float Data360Manager::distance = 0;
std::int32_t Data360Manager::POInum = 1;
std::string Data360Manager::sceneToLoad;
std::vector<engine::AssetRef<engine::AssetArchive>> Data360Manager::AssetToUnload;
std::optional<POI> Data360Manager::POI;
std::shared_ptr<POICatalogue> Data360Manager::POIData;
engine::Ref<engine::Component> Data360Manager::diapoController;

Data360Manager::~Data360Manager() {
    // The listener captures this, so the connection must not outlive the object. The flag skips
    // the disconnect when onDestroy has already done it.
    if (listening_) loadedListener_.disconnect();
}

void Data360Manager::onCreate() {
    if (instance && instance.get() != this) {
        // Exactly one hub runs the hook; a copy brought by a scene removes
        // itself (the component only) and never serves.
        engine::destroy(this);
        // Returning here keeps the duplicate from subscribing, so one scene load does not run the
        // hook twice.
        return;
    }
    instance = this;
    // Guards against a second subscription if onCreate runs again on the same hub.
    if (!listening_) {
        loadedListener_ =
            engine::Scenes::loaded().addListener([this](const std::string& name) { OnSceneLoaded(name); });
        listening_ = true;
    }
}

void Data360Manager::onFirstFrame() {
    // Checks the instance again, so a duplicate awaiting destruction leaves the frame rate alone.
    if (instance.get() == this) engine::Time::setTargetFrameRate(60);
}

void Data360Manager::onDestroy() {
    if (listening_) {
        loadedListener_.disconnect();
        listening_ = false;
    }
}

void Data360Manager::OnSceneLoaded(const std::string&) {
    // The event can still reach a hub that no longer serves or is marked destroyed; it must not
    // touch the new scene.
    if (instance.get() != this || destroyed()) return;

    mainCam = engine::Camera::first();
    if (!mainCam) engine::log::warning(" there is no Camera in the scene !");

    // A scene without an object tagged PoiName leaves topBarText as it was.
    if (engine::SceneObject* title = engine::SceneObject::findWithTag("PoiName"))
        topBarText = title->getComponent<engine::Text>();

    // The media panels went with the previous scene: the new one opens with
    // them all shut, and a commentary bar left open there must not make the
    // next picto close a bar that is not there.
    LegacyPlayer::isAudioPanelVisible = false;
    LegacyPlayer::isPanelVisible = false;

    // The previous scene's archives go, with everything loaded from them.
    std::vector<engine::AssetRef<engine::AssetArchive>> archives;
    // The swap empties the shared list before any unload runs, so the loop works on a private list
    // and each queued entry is handled once.
    archives.swap(AssetToUnload);
    for (auto& archive : archives)
        if (engine::AssetArchive* a = archive.get()) a->unload(true);
    // Drops the local references before releaseUnused, so they cannot keep an archive in use.
    archives.clear();
    engine::Assets::releaseUnused();

    const std::string active = engine::Scenes::activeName();
    // The first match creates one panorama and returns; in other scenes the hook ends here.
    for (const char* panorama : {"Pano360", "SCENE_3DVIEWER", "SCENE_360_VR"})
        if (Kovra::sameSceneName(active, panorama)) {
            LoadPictosFromXML(POInum);
            return;
        }
}

namespace {

// The type registered under `name`, with the stand-in T registered under it
// first when no library brought the real one.
template <class T>
const engine::TypeInfo* xmlObjectType(const std::string& name) {
    if (const engine::TypeInfo* type = engine::Registry::find(name)) return type;
    engine::Registry::add<T>(name, "XMLObject");
    return engine::Registry::find(name);
}

}  // namespace

Kovra::XMLObject* Data360Manager::addXmlObject(engine::SceneObject& object, const std::string& typeName,
                                               const Kovra::XElement& content) {
    const engine::TypeInfo* type = nullptr;
    if (typeName == "Pano")
        type = xmlObjectType<Kovra::PanoPlaceholder>(typeName);
    else if (typeName == "PictoManager")
        type = xmlObjectType<Kovra::PictoManagerPlaceholder>(typeName);
    else
        type = engine::Registry::find(typeName);
    const engine::TypeInfo* base = engine::Registry::of<Kovra::XMLObject>();
    // The type must have a factory and derive from XMLObject; the static_cast below relies on this
    // check. Callers get null otherwise.
    if (!type || !type->create || !base || !type->isA(base)) {
        engine::log::error("Data360Manager: '" + typeName + "' is not a registered XML-bound component type");
        return nullptr;
    }
    auto* component = static_cast<Kovra::XMLObject*>(object.addComponent(type->create(), type->hooks));
    // A missing element gives the component without content.
    component->setXmlContent(content);
    return component;
}

void Data360Manager::LoadPictosFromXML(std::int32_t) {
    // With POInum 3 the path is POI3/Pano.xml, relative to the content folder.
    const std::string path = "POI" + std::to_string(POInum) + "/Pano.xml";
    // Read failures are logged by the reader, and the Pano object is still created.
    const Kovra::XElement root = Kovra::XElement::root(Kovra::readContentDocument(path));
    addXmlObject(*engine::SceneObject::create("Pano"), "Pano", root);
}

engine::SceneObject* Data360Manager::LoadPictosFromXML(const Kovra::XElement& picto,
                                                       engine::SceneObject* parent) {
    engine::SceneObject* manager = engine::SceneObject::create("PictoManager");
    Kovra::XMLObject* component = addXmlObject(*manager, "PictoManager", picto);
    // The object is returned even when its component could not be added, so a caller cannot take a
    // non-null result as proof of a working list.
    if (!component) return manager;
    // Only a component that is a PictoListObject receives the parent; other types skip this step.
    if (auto* list = dynamic_cast<Kovra::PictoListObject*>(component)) list->parent = parent;
    // Queued after the parent is set, so a refresh finds it in place. Without a refresher the
    // object exists but is not queued here.
    if (Kovra::XMLRefresher* refresher = Kovra::XMLRefresher::instance.get())
        refresher->xmlToRefresh.emplace_back(component);
    return manager;
}

void Data360Manager::SetPictoParent(engine::SceneObject* picto, std::int32_t epoque) {
    if (!picto) return;
    engine::Transform* parent = nullptr;
    switch (epoque) {
        case 1:
            parent = epoque1.get();
            break;
        case 2:
            parent = epoque2.get();
            break;
        case 3:
            parent = epoque3.get();
            break;
        default:
            engine::log::info("ce nombre depoque n'est pas pris en charge par Orlan (maximum 3 époques)");
            // Each call with a period outside 1 to 3 creates a new PictoParent object; period 4
            // used twice gives two of them.
            parent = &engine::SceneObject::create("PictoParent")->transform();
            break;
    }
    // Reached when the scene left the field for period 1, 2 or 3 unset; the picto then keeps its
    // current parent.
    if (!parent) {
        engine::log::warning("SetPictoParent: no parent object is set for period " + std::to_string(epoque));
        return;
    }
    picto->transform().setParent(parent, false);
}

void Data360Manager::bind() {
    using engine::RunState;
    // These start values match the static definitions above; a new run-wide value needs an entry
    // in both places.
    RunState::add(instance);
    RunState::add(gearBuild);
    RunState::add(moletteRelease, true);
    RunState::add(switchAngle);
    RunState::add(audioVolume, -1);
    RunState::add(contraste, -1);
    RunState::add(langue, "FR");
    RunState::add(xAngle);
    RunState::add(yAngle);
    RunState::add(moletteAngle);
    RunState::add(angleStart);
    RunState::add(angleEnd);
    RunState::add(distance);
    RunState::add(POInum, 1);
    // An empty string is the start value, as no other is given.
    RunState::add(sceneToLoad);
    RunState::add(AssetToUnload);
    RunState::add(POI);
    RunState::add(POIData);
    RunState::add(diapoController);

    engine::Registry::add<Data360Manager>("Data360Manager", "Behaviour")
        .field("loadingPanel", &Data360Manager::loadingPanel)
        .field("audioTopBarText", &Data360Manager::audioTopBarText)
        .field("epoque1", &Data360Manager::epoque1)
        .field("epoque2", &Data360Manager::epoque2)
        .field("epoque3", &Data360Manager::epoque3)
        .field("epoqueCount", &Data360Manager::epoqueCount)
        .op("LoadPictosFromXML",
            static_cast<void (Data360Manager::*)(std::int32_t)>(&Data360Manager::LoadPictosFromXML));
}
