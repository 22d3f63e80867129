#include "media/diapo.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "media/panel_media.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace Kovra {

engine::Ref<Diapo> Diapo::instance;

namespace {

engine::RectTransform* textBlockOf(const engine::Ref<engine::RichText>& legende) {
    engine::RichText* label = legende.get();
    if (!label) return nullptr;
    // The caption's parent is the block that Refresh moves and lays out; a parent of another kind,
    // or none, gives null.
    return dynamic_cast<engine::RectTransform*>(label->transform().parent());
}

void setTag(const std::string& key, const std::string& value) {
    if (TagManager* store = TagManager::instance.get()) store->AddTag(key, value);
}

}  // namespace

void Diapo::onCreate() {
    if (instance) return;
    engine::log::info("diapo instance is initialised ");
    instance = this;
    // Recorded once as the position every Refresh returns to; without a block the values bound
    // from the scene stay.
    if (engine::RectTransform* block = textBlockOf(legende)) {
        initialRectPos_x = block->anchoredPosition.x;
        initialRectPos_y = block->anchoredPosition.y;
    }
}

void Diapo::Refresh() {
    engine::RectTransform* block = textBlockOf(legende);
    if (block) block->anchoredPosition = {initialRectPos_x, initialRectPos_y};

    // Scenes may refresh the panel before any slideshow was handed to it (the
    // slide number stays across scenes): there is nothing to show yet.
    if (!m_xmlContent) {
        engine::log::info("media: the slideshow " + object().name + " has no content yet");
        return;
    }

    // The slide number is the scene's; a missing or broken one shows the first
    // slide rather than nothing, and one past either end the nearest slide.
    TagManager* store = TagManager::instance.get();
    const std::string* num = store ? store->tagDictionary().find("diapoNum") : nullptr;
    std::optional<int> parsed = num ? engine::parseInt(*num) : std::nullopt;
    if (!parsed)
        engine::log::warning(
            "media: the slideshow " + object().name + " has no slide number (\"diapoNum\" is " +
            (num ? "'" + *num + "'" : std::string("missing")) + "): the first slide is shown");
    int n = parsed.value_or(1);

    engine::log::debug("xml content of diapo is " + m_xmlContent.value());
    // What is wrong with the slideshow's content, each issue at its element's
    // file and line, logged as it is met.
    lastRead = engine::ReadResult(m_xmlContent.file());
    const std::vector<XElement> slides = XMLfunctions::GetChildsElements(m_xmlContent, "Diapo", activeTags());
    diapoCount = static_cast<std::int32_t>(slides.size());
    engine::log::debug("diapos count is " + std::to_string(diapoCount));
    if (slides.empty()) {
        lastRead.report(
            m_xmlContent.issue("the slideshow " + object().name + " has no slide (\"Diapo\") to show"));
        return;
    }
    if (n < 1 || n > diapoCount) {
        engine::log::warning("media: the slideshow " + object().name + " has no slide " + std::to_string(n) +
                             " of " + std::to_string(diapoCount) + ": the nearest one is shown");
        n = std::clamp(n, 1, static_cast<int>(diapoCount));
    }

    // The count first: a one-slide show is never "FirstDiapo".
    std::string limit = "none";
    if (diapoCount == 1)
        limit = "OnlyOneImageInDiapo";
    else if (n == 1)
        limit = "FirstDiapo";
    else if (n == diapoCount)
        limit = "LastDiapo";
    setTag("diapoLimit_", limit);
    engine::log::debug("current diapo num is " + std::to_string(n));

    const XElement& slide = slides[static_cast<std::size_t>(n - 1)];
    const std::vector<std::string> tags = activeTags();
    const XElement image = XMLfunctions::GetFirstChildElement(slide, "image", tags);
    if (!image) {
        lastRead.report(slide.issue("slide " + std::to_string(n) + " of the slideshow " + object().name +
                                        " names no picture (\"image\")",
                                    engine::log::Level::Error));
    } else {
        const std::string name = asciiLower(image.value());
        if (engine::AssetArchive* before = curentDiapoAsset.get()) before->unload(true);
        curentDiapoAsset = nullptr;
        // The archive library names a missing or damaged file in one line; the
        // content folder's path check keeps the name inside "image".
        std::shared_ptr<engine::AssetArchive> archive =
            name.empty() ? nullptr : engine::AssetArchive::openFromContent("image\\" + name);
        if (archive) {
            curentDiapoAsset = archive;
            if (engine::Image* shown = diapoImage.get()) {
                shown->sprite = archive->loadAsset<engine::Sprite>(name);
                shown->preserveAspect = true;
            }
            engine::log::debug("diapo init getting image");
            auto& toUnload = Data360Manager::AssetToUnload;
            if (std::none_of(toUnload.begin(), toUnload.end(),
                             [&](const auto& a) { return a.shared() == archive; }))
                toUnload.emplace_back(archive);
        } else if (name.empty()) {
            lastRead.report(image.issue("slide " + std::to_string(n) + " of the slideshow " + object().name +
                                            " names an empty picture",
                                        engine::log::Level::Error));
        }
    }

    // Each text is the slide's own: a slide without one shows none, never the
    // caption of the slide before it.
    const auto write = [&](engine::RichText* label, const char* name) {
        if (!label) return;
        const XElement e = XMLfunctions::GetFirstChildElement(slide, name, tags);
        label->text = e ? contentMarkup(e.value()) : std::string();
    };
    engine::log::debug("diapo init getting legende");
    write(titre.get(), "Titre");
    write(legende.get(), "Legende");
    engine::log::debug("diapo init getting description");
    write(description.get(), "Description");

    if (block) engine::LayoutRebuilder::forceRebuildLayoutImmediate(*block);
}

void Diapo::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<Diapo>("Diapo", "Panel")
        .field("initialRectPos_x", &Diapo::initialRectPos_x)
        .field("initialRectPos_y", &Diapo::initialRectPos_y)
        .field("diapoImage", &Diapo::diapoImage)
        .field("fullScreenImage", &Diapo::fullScreenImage)
        .field("titre", &Diapo::titre)
        .field("legende", &Diapo::legende)
        .field("description", &Diapo::description)
        .op("Refresh", &Diapo::Refresh);
}

void initDiapo::initializeDiapo() {
    Diapo* panel = Diapo::instance.get();
    if (!panel) {
        engine::log::info("media: no slideshow panel in this scene: the entry " + object().name +
                          " opens no slideshow");
        return;
    }
    // The entry's own content: the XML-bound component of the entry.
    XMLObject* entry = nullptr;
    for (engine::SceneObject* o = &object(); o && !entry; o = o->parent())
        for (XMLObject* x : o->getComponents<XMLObject>())
            if (x != panel && x->xmlContent()) {
                entry = x;
                break;
            }
    if (!entry) return;
    panel->setXmlContent(entry->xmlContent());
    // The slideshow opens under the entry's own title.
    if (auto* item = dynamic_cast<PanelMediaItem*>(entry))
        if (engine::RichText* from = item->introTitre.get())
            if (engine::RichText* to = panel->titre.get()) to->text = from->text;
}

void initDiapo::bind() {
    engine::Registry::add<initDiapo>("initDiapo", "Behaviour")
        .op("initializeDiapo", &initDiapo::initializeDiapo);
}

}  // namespace Kovra
