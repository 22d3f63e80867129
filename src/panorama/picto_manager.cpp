/*
 * Refresh() drives a rebuild: build() destroys the old pictos, makes the layer if there is none,
 * reads the list and hands each selected element to InstanciatePicto(), which calls createPicto()
 * for the instance and PlacePicto() for its position. Problems met on the way go to report(),
 * which collects them in reading_ while a rebuild runs and logs them at once otherwise. The
 * pictos, the archive and the instance are static, so managers share them; the layer and the list
 * path belong to each manager.
 */
#include "panorama/picto_manager.h"

#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/ui_hub.h"
#include "panorama/content_place.h"
#include "platform/assets/object_template.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value.h"
#include "platform/ui/canvas_group.h"

#include <cmath>
#include <sstream>

namespace Kovra {

std::vector<engine::Ref<Picto>> PictoManager::pictos;
engine::AssetRef<engine::AssetArchive> PictoManager::pictoAsset;
engine::Ref<PictoManager> PictoManager::instance;

namespace {

constexpr const char* kTemplates = "pictoprefabs";

std::string xmlText(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// A number attribute, or nothing with an issue when it is not one.
std::optional<float> number(const XElement& e, const char* name, const PictoManager::Report& report) {
    const std::string text = e.attribute(name).value_or("");
    if (auto v = engine::parseFloat(text)) return v;
    report(std::string("\"") + name + "\" of the picto <" + e.name() + "> is not a number: '" + text + "'");
    return std::nullopt;
}

// An issue of a picto element read outside a rebuild: logged at once.
void logIssue(const XElement& media, std::string message) {
    engine::ReadIssue issue = media.issue(std::move(message), engine::log::Level::Error);
    if (issue.file.empty()) issue.file = media.name();
    engine::log::error(engine::formatIssue(issue));
}

}  // namespace

void PictoManager::onCreate() {
    if (!instance) instance = this;
}

void PictoManager::onFirstFrame() {
    // Emptied before Refresh(), so the clean() inside it finds nothing: pictos listed by then are
    // forgotten here, not destroyed.
    pictos.clear();
    Refresh();
}

void PictoManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// registerForUnload counts just for the call that opens the archive; once it is open, a later call
// with true registers nothing. A failed opening leaves pictoAsset empty, so the next call tries
// again.
engine::AssetArchive* PictoManager::templates(bool registerForUnload) {
    if (!pictoAsset) {
        pictoAsset = engine::AssetArchive::openFromContent(kTemplates);
        if (pictoAsset && registerForUnload) Data360Manager::AssetToUnload.emplace_back(pictoAsset);
    }
    return pictoAsset.get();
}

// At the end of the frame, as a rebuild may come from a tap on one of the
// pictos it destroys.
void PictoManager::clean() {
    for (auto& picto : pictos)
        if (Picto* p = picto.get()) engine::destroy(&p->object());
}

void PictoManager::Refresh() {
    // The list's issues, each at its line, logged once the pictos are built.
    engine::ReadResult read;
    // reading_ points at a local, so it has to be null again before this returns, or a later
    // report() would write to a dead object.
    reading_ = &read;
    build();
    reading_ = nullptr;
    read.logIssues();
    lastRead = std::move(read);
}

void PictoManager::report(const XElement& media, std::string message) {
    engine::ReadIssue issue = media.issue(std::move(message), engine::log::Level::Error);
    if (issue.file.empty()) issue.file = listPath_;
    if (reading_)
        reading_->add(std::move(issue));
    else
        engine::log::error(engine::formatIssue(issue));
}

void PictoManager::build() {
    // Old pictos go first, so a manager without an element, a path or a readable list ends with
    // none rather than with stale ones.
    clean();
    pictos.clear();
    engine::AssetArchive* archive = templates(true);

    if (!pictoPanel) {
        engine::AssetRef<engine::ObjectTemplate> layer;
        if (archive) layer = archive->loadAsset<engine::ObjectTemplate>("PictosCanvas");
        // Without the layer the pictos still appear, at the scene's root.
        if (layer) pictoPanel = layer->instantiate(nullptr);
    }
    // The layer exists only from now on, so no scene can name it: the UI hub
    // gets it here, to hide the pictos with the UI on a tap on empty screen.
    if (engine::SceneObject* layer = pictoPanel.get())
        if (UiHub* hub = UiHub::serving.get()) hub->adoptPictoCanvas(layer->transform());

    if (!m_xmlContent) return;
    const std::optional<std::string> path = m_xmlContent.attribute("path");
    if (!path) {
        reading_->add(
            m_xmlContent.issue("l'attribut path du Picto est introuvable", engine::log::Level::Info));
        return;
    }
    // Stored before the elements are read, as report() falls back on it for issues that carry no
    // file.
    listPath_ = *path;
    reading_->file = listPath_;
    const XElement root = XElement::root(XMLfunctions::getXDocumentAtPath(*path));
    if (!root) return;  // the reader named the file
    for (const XElement& element : XMLfunctions::GetChildsElements(root, activeTags()))
        InstanciatePicto(element);
}

// Returns null on failure, and *picto must not be used then: it may point at a picto already
// destroyed. Placing and listing are left to the caller.
engine::SceneObject* PictoManager::createPicto(const XElement& media, Picto** picto) {
    engine::AssetArchive* archive = templates(false);
    if (!archive) return nullptr;  // the archive library named the file
    const std::string name = "picto" + media.name();
    if (!archive->contains(name, typeid(engine::ObjectTemplate))) {
        report(media, std::string(kTemplates) + " has no template '" + name + "' for the picto <" +
                          media.name() + ">; it is left out");
        return nullptr;
    }
    engine::AssetRef<engine::ObjectTemplate> t = archive->loadAsset<engine::ObjectTemplate>(name);
    if (!t) return nullptr;
    engine::SceneObject* object = t->instantiate(pictoPanel.get());
    if (!object) return nullptr;
    *picto = object->getComponent<Picto>();
    if (!*picto) {
        engine::log::error("panorama: the template '" + name + "' of " + kTemplates +
                           " carries no picto component; it is left out");
        engine::destroyNow(object);
        return nullptr;
    }
    std::string description;
    // A path attribute makes the description a whole document of its own; otherwise the element
    // itself serves, its tag included. An unreadable file drops the picto instead of leaving it
    // without a description.
    if (const std::optional<std::string> path = media.attribute("path")) {
        const XDocument doc = XMLfunctions::getXDocumentAtPath(*path);
        if (!doc) {
            report(media, "the description of the picto <" + media.name() + "> cannot be read from " + *path +
                              "; it is left out");
            engine::destroyNow(object);
            return nullptr;
        }
        description = xmlText(*doc);
    } else {
        description = xmlText(media.node());
    }
    (*picto)->setXmlFile(&description);
    return object;
}

engine::SceneObject* PictoManager::InstanciatePicto(const XElement& media) {
    engine::log::debug("instantatig " + media.name());
    Picto* picto = nullptr;
    engine::SceneObject* object = createPicto(media, &picto);
    if (!object) return nullptr;
    engine::Transform& t = object->transform();
    // Multiplies the template's own scale: 2 with a sizeMultiplier of 1.5 gives 3. A malformed
    // number leaves the scale alone.
    if (media.hasAttribute("sizeMultiplier"))
        if (auto k = number(media, "sizeMultiplier", [&](std::string m) { report(media, std::move(m)); }))
            t.setLocalScale(t.localScale() * *k);
    // Needs both a live parent and the attribute, whose value is not read: useParent="false" moves
    // the picto too.
    if (engine::SceneObject* second = parent.get(); second && media.hasAttribute("useParent")) {
        // Fades of the picto layer do not reach a picto that lives elsewhere.
        auto* group = object->addComponent<engine::CanvasGroup>();
        group->ignoreParentGroups = true;
        t.setParent(&second->transform(), true);
    }
    // Listed before the id is parsed, so a picto with a malformed id keeps its default one and is
    // still destroyed by the next rebuild.
    pictos.emplace_back(picto);
    if (const auto id = media.attribute("id")) {
        if (auto v = engine::parseInt(*id))
            picto->id = *v;
        else
            report(media, "\"id\" of the picto <" + media.name() + "> is not a whole number: '" + *id + "'");
    }
    // Comes after the change of parent, because theta and phi set a local position: they then
    // count from the new parent.
    PlacePicto(t, media);
    return object;
}

engine::SceneObject* PictoManager::InstanciatePicto(const XElement& media,
                                                    std::vector<engine::Ref<engine::SceneObject>>& list) {
    Picto* picto = nullptr;
    engine::SceneObject* object = createPicto(media, &picto);
    if (!object) return nullptr;
    // The object belongs to the caller's list: clean() does not reach it, so the caller has to
    // destroy it. A malformed id is passed over without a report.
    list.emplace_back(object);
    if (const auto id = media.attribute("id"))
        if (auto v = engine::parseInt(*id)) picto->id = *v;
    PlacePicto(object->transform(), media);
    return object;
}

// Returns false when no rule applies or a needed number is malformed; a bad number ends the
// search, so the next rule is not tried and the template's placement stands.
bool PictoManager::place(engine::Transform& t, const XElement& media, const Report& where, bool rectangle) {
    if (media.hasAttribute("theta") && media.hasAttribute("phi")) {
        const auto phi = number(media, "phi", where), theta = number(media, "theta", where);
        if (!phi || !theta) return false;
        float r = kDefaultDistance;
        if (const auto text = media.attribute("r")) {
            if (auto v = engine::parseInt(*text))
                r = float(*v);
            else
                where("\"r\" of the picto <" + media.name() + "> is not a whole number: '" + *text +
                      "'; it stands at 2000");
        }
        t.setLocalEulerAngles({*phi, *theta, 0});
        const float p = *phi * engine::kDeg2Rad, th = *theta * engine::kDeg2Rad;
        // With r 2000, theta 0 and phi 20 give about (0, -684, 1879): a positive phi lowers the
        // picto. Theta 90 and phi 0 give (2000, 0, 0).
        t.setLocalPosition(
            {r * std::cos(p) * std::sin(th), -r * std::sin(p), r * std::cos(p) * std::cos(th)});
        return true;
    }
    if (media.hasAttribute("z")) {
        const auto x = number(media, "x", where), y = number(media, "y", where),
                   z = number(media, "z", where);
        if (!x || !y || !z) return false;
        t.setPosition({*x, *y, *z});
        return true;
    }
    if (rectangle && media.hasAttribute("x")) {
        const auto x = number(media, "x", where), y = number(media, "y", where);
        if (!x || !y) return false;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&t)) {
            // Both anchors on one point keep the picto from stretching with its parent; x 0.5 and
            // y 0.5 is the parent's middle.
            rect->anchorMin = rect->anchorMax = {*x, *y};
            rect->anchoredPosition = {0, 0};
        }
        return true;
    }
    return false;
}

void PictoManager::PlacePicto(engine::Transform& t, const XElement& media) {
    place(
        t, media, [&](std::string m) { report(media, std::move(m)); }, true);
}

// Static, so there is no list path or running rebuild to report to and issues are logged at once.
// An element with just x and y stays where the template put it.
void PictoManager::PlacePictoStatic(engine::Transform& t, const XElement& media) {
    place(
        t, media, [&](std::string m) { logIssue(media, std::move(m)); }, false);
}

void PictoManager::bind() {
    using engine::RunState;
    RunState::add(pictos);
    RunState::add(pictoAsset);
    RunState::add(instance);
    engine::Registry::add<PictoManager>("PictoManager", "XMLObject").op("Refresh", &PictoManager::Refresh);
}

}  // namespace Kovra
