/*
 * Turns a menu document into an introduction and a list of entries, then lets each entry fill
 * itself from its own media document. The menu only creates an entry and hands it a path; the
 * entry reads that path on its own first frame, so the two reads are separate and a bad media
 * document spoils one entry, not the menu. Both sides work alike: read, keep the read result,
 * build from the root element, then log what reading and building found. Pictures come from asset
 * archives, which are also put on a list shared through Data360Manager.
 */
#include "media/panel_media.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

engine::Ref<PanelMedia> PanelMedia::instance;

void PanelMedia::onCreate() {
    // The first menu created keeps the shared reference; a later one leaves it alone, which is why
    // onDestroy compares before clearing.
    if (!instance) instance = this;
}

void PanelMedia::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void PanelMedia::init() {
    ContentRead menu = readContentFile(xmlPath);
    // Must come before build, which adds its own issues to lastRead; assigning it afterwards would
    // wipe them.
    lastRead = std::move(menu.result);
    build(XElement::root(menu.document));
    lastRead.logIssues();
}

void PanelMedia::build(const XElement& root) {
    if (!root) return;  // the reader named the file
    // Read once, so the introduction and the entries are filtered by the same set of tags.
    const std::vector<std::string> tags = activeTags();
    if (const XElement intro = XMLfunctions::GetFirstChildElement(root, "Introduction", tags)) {
        if (const XElement t = XMLfunctions::GetFirstChildElement(intro, "Titre", tags))
            if (engine::RichText* label = introTitre.get()) label->text = contentMarkup(t.value());
        if (const XElement t = XMLfunctions::GetFirstChildElement(intro, "Text", tags))
            if (engine::RichText* label = introText.get()) label->text = contentMarkup(t.value());
    } else {
        lastRead.error(0, "the menu has no <Introduction>; its entries are still shown");
    }
    for (const XElement& item : XMLfunctions::GetChildsElements(root, "MenuMediaItem", tags)) {
        const std::optional<std::string> path = item.attribute("path");
        if (!path) {
            lastRead.error(item.line(), "a <MenuMediaItem> has no \"path\"; it is left out");
            continue;
        }
        engine::log::info("xml is " + *path);
        engine::ObjectTemplate* entryTemplate = mediaMenuItem.get();
        if (!entryTemplate) {
            // Leaves the whole loop, since every item shares this template: the error is logged
            // once, not once per entry.
            engine::log::error("media: the media menu " + object().name +
                               " has no entry template (mediaMenuItem): its entries are not shown");
            return;
        }
        engine::SceneObject* entry = entryTemplate->instantiate(&object());
        if (!entry) continue;
        // Setting the path after instantiation is in time, because the entry first uses it in its
        // first-frame init.
        if (PanelMediaItem* media = entry->getComponent<PanelMediaItem>())
            media->xmlPath = *path;
        else
            engine::log::error("media: the entry template of the media menu " + object().name +
                               " carries no PanelMediaItem: the entry for " + *path + " stays empty");
    }
}

void PanelMedia::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<PanelMedia>("PanelMedia", "Behaviour")
        .field("xmlPath", &PanelMedia::xmlPath)
        .field("introTitre", &PanelMedia::introTitre)
        .field("introText", &PanelMedia::introText)
        .field("mediaMenuItem", &PanelMedia::mediaMenuItem)
        .op("init", &PanelMedia::init);
}

void PanelMediaItem::init() {
    engine::log::info("media xml is " + xmlPath);
    ContentRead media = readContentFile(xmlPath);
    lastRead = std::move(media.result);
    build(XElement::root(media.document));
    lastRead.logIssues();
}

void PanelMediaItem::build(const XElement& root) {
    if (!root) return;  // the reader named the file
    m_xmlContent = root;
    const std::vector<std::string> tags = activeTags();
    // Capitals are applied first, so anything contentMarkup adds keeps its own case.
    if (const XElement t = XMLfunctions::GetFirstChildElement(root, "Titre", tags))
        if (engine::RichText* label = introTitre.get()) label->text = contentMarkup(titleCapitals(t.value()));
    if (const XElement t = XMLfunctions::GetFirstChildElement(root, "Text", tags))
        if (engine::RichText* label = introText.get()) label->text = contentMarkup(t.value());
    // Direct children only; if several match, the last one wins and replaces an image bound in the
    // scene.
    for (const auto& child : object().children())
        if (child->name == "Image")
            if (engine::Image* found = child->getComponent<engine::Image>()) image = found;

    const XElement picture = XMLfunctions::GetFirstChildElement(root, "image", tags);
    if (!picture) {
        lastRead.error(0, "the media has no <image>; its entry shows no picture");
        return;
    }
    // One name serves twice: " Herse " becomes "herse", which opens archive "image/herse" and then
    // picks the sprite "herse" inside it.
    const std::string name = asciiLower(trimmedText(picture.value()));
    // A missing or damaged archive or picture is named by the archive library.
    mediaItemArchive = engine::AssetArchive::openFromContent("image/" + name);
    engine::AssetArchive* archive = mediaItemArchive.get();
    if (!archive) return;
    // Listed before the sprite is loaded, so an opened archive is on the list even when its
    // picture turns out to be missing.
    Data360Manager::AssetToUnload.emplace_back(mediaItemArchive);
    engine::AssetRef<engine::Sprite> sprite = archive->loadAsset<engine::Sprite>(name);
    if (engine::Image* shown = image.get()) {
        shown->sprite = sprite;
        shown->preserveAspect = true;
    } else {
        engine::log::error("media: the menu entry " + object().name + " has no child \"Image\" to show " +
                           name);
    }
}

void PanelMediaItem::bind() {
    engine::Registry::add<PanelMediaItem>("PanelMediaItem", "XMLObject")
        .field("xmlPath", &PanelMediaItem::xmlPath)
        .field("introTitre", &PanelMediaItem::introTitre)
        .field("introText", &PanelMediaItem::introText)
        .field("image", &PanelMediaItem::image)
        .op("init", &PanelMediaItem::init);
}

}  // namespace Kovra
