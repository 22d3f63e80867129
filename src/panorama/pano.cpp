#include "panorama/pano.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/xml_refresher.h"
#include "panorama/content_place.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/switch360.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/value.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <memory>

namespace Kovra {

std::vector<std::string> Pano::periodLabels;
std::optional<float> Pano::angleToNorth;

namespace {

// A document of its own holding a copy of `element`, so the copy outlives edits
// of the original and the original's document.
XElement deepCopy(const XElement& element) {
    auto doc = std::make_shared<ContentDocument>();
    doc->append_copy(element.node());
    doc->source = element.document()->source;
    return XElement(doc, doc->document_element());
}

}  // namespace

void Pano::onCreate() { source_ = "POI" + std::to_string(Data360Manager::POInum) + "/Pano.xml"; }

void Pano::onFirstFrame() { Refresh(); }

void Pano::Refresh() {
    // What this read of the description finds wrong, each at its line; logged
    // once the panorama is built from it.
    engine::ReadResult read(source_);
    auto at = [&](const XElement& e, std::string message, engine::log::Level level) {
        read.add(engine::ReadIssue{source_, e.line(), std::move(message), level});
    };
    const std::vector<std::string> tags = activeTags();
    const XElement& root = m_xmlContent;
    Data360Manager* hub = Data360Manager::instance.get();

    // 1. The periods, for the dial (handed over with the north below).
    const std::vector<XElement> epoques = XMLfunctions::GetChildsElements(root, "epoque", tags);

    // 2. The angle between the panorama's forward direction and north.
    std::optional<float> north;
    if (XElement a = XMLfunctions::GetFirstChildElement(root, "angleToNorth", tags)) {
        north = engine::parseFloat(a.value());
        if (north)
            angleToNorth = north;
        else
            at(a, "\"angleToNorth\" is not a number: '" + a.value() + "'", engine::log::Level::Warning);
    }
    handToDialAndView(epoques, north);

    // 3. The POI's name in the top bar. Its "[" and "]" stand for the "<" and
    // ">" of the markup, as in every content text: the bar shows the markup's
    // effect, never the brackets.
    XElement nom = XMLfunctions::GetFirstChildElement(root, "nom", tags);
    engine::Text* topBar = hub ? hub->topBarText.get() : nullptr;
    if (nom && topBar)
        topBar->setText(contentMarkup(nom.value()), nom.origin());
    else if (!nom)
        read.info(0, "le nom du poi n'est pas présent dans le fichier Pano");
    else
        engine::log::info("le nom du poi n'est pas présent dans le fichier Pano");  // nowhere to show it

    // 4. The picto manager, on the refresher's list so a new period rebuilds it.
    if (!manager) {
        engine::SceneObject* object = engine::SceneObject::create("PictoManager");
        manager = Data360Manager::addXmlObject(*object, "PictoManager", XElement());
        if (manager)
            if (XMLRefresher* refresher = XMLRefresher::instance.get())
                refresher->xmlToRefresh.emplace_back(manager.get());
    }

    // 5 to 7. The picto list and the face archive.
    const XElement picto = XMLfunctions::GetFirstChildElement(root, "Picto", tags);
    const XElement assetbundle = XMLfunctions::GetFirstChildElement(root, "assetbundle", tags);
    if (picto) {
        if (XMLObject* m = manager.get()) m->setXmlContent(deepCopy(picto));
    } else {
        read.info(0, "Le fichier pano ne contient pas de balise Picto");
    }
    if (assetbundle) {
        if (const std::optional<int> n = engine::parseInt(assetbundle.value()))
            loadSkybox(*n);
        else
            at(assetbundle,
               "\"assetbundle\" is not a whole number: '" + assetbundle.value() + "'; no faces are shown",
               engine::log::Level::Error);
    } else {
        read.info(0, "le fichier pano ne contient pas de balise assetbundle indiquant le numero du POI");
    }
    read.logIssues();
    lastRead = std::move(read);
}

void Pano::loadSkybox(std::int32_t n) {
    const std::string name = "poi_" + std::to_string(n);
    std::shared_ptr<engine::AssetArchive> archive = engine::AssetArchive::openFromContent(name);
    if (!archive) return;  // the archive library named the file
    Switch360* blender = Switch360::instance.get();
    if (!blender) engine::log::warning("panorama: no Switch360 in the scene shows the faces of " + name);
    Data360Manager::AssetToUnload.emplace_back(archive);
    facesArchive_ = name;
    arrived_.clear();
    // The faces decode on the asset library's worker threads while frames go
    // on: period 1 first, so that it shows as soon as its faces are in, then
    // the others in period order, and names outside the pattern last. Until a
    // period is in, the blender lends its slots the other period of the pair.
    if (blender)
        for (const std::string& entry : archive->entryNames()) {
            if (!archive->contains(entry, typeid(engine::Texture))) continue;
            std::string stem = entry.substr(entry.rfind('/') + 1);
            stem = stem.substr(0, stem.rfind('.'));
            if (const int p = Switch360::periodOf(stem); p >= 0) blender->loadingPeriods.insert(p);
        }
    faces_ = archive->loadAllInBackground<engine::Texture>(
        [](std::string_view face) {
            const int p = Switch360::periodOf(face);
            return p == 1 ? 0 : p >= 0 ? p + 1 : 100;
        },
        [this](const engine::LoadedAsset& face) { faceArrived(face); }, [this] { facesDone(); });
}

void Pano::faceArrived(const engine::LoadedAsset& face) {
    // A face that could not be decoded was named by the archive library.
    if (auto texture = std::dynamic_pointer_cast<engine::Texture>(face.asset)) {
        if (!Switch360::isFaceName(texture->name()))
            engine::log::warning("panorama: " + facesArchive_ + ": the face '" + texture->name() +
                                 "' is not named <period digit>_<face 1 to 6>; it is left out");
        arrived_.emplace_back(std::move(texture));
    }
    if (!face.lastOfItsPriority) return;
    // The period is complete (as far as its faces could be read): into the
    // blender, and into the slots if the dial's pair shows it.
    Switch360* blender = Switch360::instance.get();
    if (!blender) {
        arrived_.clear();
        return;
    }
    const int period = Switch360::periodOf(face.name);
    blender->cubemaps.insert(blender->cubemaps.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
    if (period >= 0) blender->loadingPeriods.erase(period);
    blender->updatePano(blender->pair());
}

void Pano::facesDone() {
    Switch360* blender = Switch360::instance.get();
    if (!blender) return;
    blender->loadingPeriods.clear();
    int periods = 0;
    for (const auto& t : blender->cubemaps)
        if (t) periods = std::max(periods, Switch360::periodOf(t->name()));
    engine::log::info("panorama: " + facesArchive_ + ": " + std::to_string(blender->cubemaps.size()) +
                      " faces of " + std::to_string(periods) + (periods == 1 ? " period" : " periods") +
                      ", period 1 showing");
}

void Pano::handToDialAndView(const std::vector<XElement>& epoques, std::optional<float> north) {
    if (!epoques.empty()) periodLabels = MoletteManager::takePeriods(epoques);
    if (north) MouseLook::poiRotation = *north;
}

void Pano::bind() {
    using engine::RunState;
    RunState::add(periodLabels);
    RunState::add(angleToNorth);
    engine::Registry::add<Pano>("Pano", "XMLObject").op("Refresh", &Pano::Refresh);
}

}  // namespace Kovra
