#include "core/data360_manager.h"

#include "core/scene_names.h"
#include "core/tag_object.h"
#include "core/xml_placeholders.h"
#include "core/xml_refresher.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/assets.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"

#include <fstream>
#include <sstream>

engine::Ref<Data360Manager> Data360Manager::instance;
bool Data360Manager::gearBuild = false;
bool Data360Manager::moletteRelease = true;
bool Data360Manager::switchAngle = false;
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

std::function<Data360Manager::Document(const std::string&)> Data360Manager::readContentDocument;
std::function<Kovra::TAGObject*(engine::SceneObject&, const Data360Manager::Document&, pugi::xml_node)>
    Data360Manager::createPano;
std::function<Kovra::TAGObject*(engine::SceneObject&, const Data360Manager::Document&, pugi::xml_node,
                                engine::SceneObject*)>
    Data360Manager::createPictoManager;

void Data360Manager::resetStatics() {
    instance = nullptr;
    gearBuild = false;
    moletteRelease = true;
    switchAngle = false;
    audioVolume = -1;
    contraste = -1;
    langue = "FR";
    xAngle = yAngle = 0;
    moletteAngle = 0;
    angleStart = angleEnd = 0;
    distance = 0;
    POInum = 1;
    sceneToLoad.clear();
    AssetToUnload.clear();
    POI.reset();
    POIData.reset();
    diapoController = nullptr;
}

Data360Manager::~Data360Manager() {
    if (listening_) loadedListener_.disconnect();
}

void Data360Manager::onCreate() {
    if (instance && instance.get() != this) {
        // Exactly one hub runs the hook; a copy brought by a scene removes
        // itself (the component only) and never serves.
        engine::destroy(this);
        return;
    }
    instance = this;
    if (!listening_) {
        loadedListener_ = engine::Scenes::loaded().addListener([this](std::string name) { OnSceneLoaded(name); });
        listening_ = true;
    }
}

void Data360Manager::onFirstFrame() {
    if (instance.get() == this) engine::Time::setTargetFrameRate(60);
}

void Data360Manager::onDestroy() {
    if (listening_) {
        loadedListener_.disconnect();
        listening_ = false;
    }
}

void Data360Manager::OnSceneLoaded(const std::string&) {
    if (instance.get() != this || destroyed()) return;

    mainCam = engine::Camera::first();
    if (!mainCam) engine::log::warning(" there is no Camera in the scene !");

    if (engine::SceneObject* title = engine::SceneObject::findWithTag("PoiName"))
        topBarText = title->getComponent<engine::Text>();

    // The previous scene's archives go, with everything loaded from them.
    std::vector<engine::AssetRef<engine::AssetArchive>> archives;
    archives.swap(AssetToUnload);
    for (auto& archive : archives)
        if (engine::AssetArchive* a = archive.get()) a->unload(true);
    archives.clear();
    engine::Assets::releaseUnused();

    const std::string active = engine::Scenes::activeName();
    for (const char* panorama : {"Pano360", "SCENE_3DVIEWER", "SCENE_360_VR"})
        if (Kovra::sameSceneName(active, panorama)) {
            LoadPictosFromXML(POInum);
            return;
        }
}

Data360Manager::Document Data360Manager::readContentFile(const std::string& path) {
    const std::string full = engine::Settings::contentDir() + "/" + path;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        std::string error = "cannot read " + full;
        if (instance) instance->state += error;
        engine::log::info(error);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    if (s.empty()) return nullptr;
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result r = doc->load_buffer(s.data(), s.size());
    if (!r) {
        engine::log::info(full + ": " + r.description());
        return nullptr;
    }
    return doc;
}

void Data360Manager::LoadPictosFromXML(std::int32_t) {
    const std::string path = "POI" + std::to_string(POInum) + "/Pano.xml";
    Document doc = readContentDocument ? readContentDocument(path) : readContentFile(path);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();

    engine::SceneObject* pano = engine::SceneObject::create("Pano");
    if (createPano) {
        createPano(*pano, doc, root);
        return;
    }
    auto* placeholder = pano->addComponent<Kovra::PanoPlaceholder>();
    // A missing file gives a panorama without content.
    if (root) {
        placeholder->document = doc;
        placeholder->xmlContent = root;
    }
}

engine::SceneObject* Data360Manager::LoadPictosFromXML(const Document& document, pugi::xml_node picto,
                                                       engine::SceneObject* parent) {
    engine::SceneObject* manager = engine::SceneObject::create("PictoManager");
    Kovra::TAGObject* component = nullptr;
    if (createPictoManager) {
        component = createPictoManager(*manager, document, picto, parent);
    } else {
        auto* placeholder = manager->addComponent<Kovra::PictoManagerPlaceholder>();
        if (picto) {
            placeholder->document = document;
            placeholder->xmlContent = picto;
        }
        placeholder->parent = parent;
        component = placeholder;
    }
    if (component)
        if (Kovra::XMLRefresher* refresher = Kovra::XMLRefresher::instance.get())
            refresher->xmlToRefresh.emplace_back(component);
    return manager;
}

void Data360Manager::SetPictoParent(engine::SceneObject* picto, std::int32_t epoque) {
    if (!picto) return;
    engine::Transform* parent = nullptr;
    switch (epoque) {
        case 1: parent = epoque1.get(); break;
        case 2: parent = epoque2.get(); break;
        case 3: parent = epoque3.get(); break;
        default:
            engine::log::info("ce nombre depoque n'est pas pris en charge par Orlan (maximum 3 époques)");
            parent = &engine::SceneObject::create("PictoParent")->transform();
            break;
    }
    if (!parent) {
        engine::log::warning("SetPictoParent: no parent object is set for period " + std::to_string(epoque));
        return;
    }
    picto->transform().setParent(parent, false);
}
