/*
 * Gives hotspots a shared tap, which records the visit as a tag and changes the sprite, and fills
 * a media record's slideshow texts; a subclass with its own onTap() keeps the visit mark only by
 * calling baseTap().
 */
#include "panorama/picto.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/change_ui_look.h"
#include "core/media_record.h"
#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace Kovra {

void Picto::loadDiapoInfos(Media& m, const XElement& diaporama, const std::vector<std::string>& tags) {
    for (const XElement& image : XMLfunctions::GetChildsElements(diaporama, "image", tags)) {
        // The tags filter the children as well as the images, so a title they exclude counts as
        // missing.
        auto text = [&](std::string_view child) {
            const XElement e = XMLfunctions::GetFirstChildElement(image, child, tags);
            return e ? trimmedText(e.value()) : std::string();
        };
        m.infos.imageTitles.push_back(text("titre"));
        m.infos.imageLegendes.push_back(text("legende"));
        m.infos.imageCredits.push_back(text("credit"));
    }
}

void Picto::onTap(engine::PointerEvent&) { baseTap(); }

void Picto::baseTap() {
    // Without a number the tag would be "media_-1_visited", one for all unnumbered pictos.
    if (id == -1) return;
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("media_" + std::to_string(id) + "_visited");
    if (const ChangeUISprite* look = object().getComponent<ChangeUISprite>())
        if (engine::Image* image = object().getComponent<engine::Image>())
            image->sprite = look->visitedSprite;
}

void Picto::bind() { engine::Registry::add<Picto>("Picto", "Behaviour").field("id", &Picto::id); }

}  // namespace Kovra
