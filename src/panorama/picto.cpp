/*
 * Text clean-up and tap marking shared by the hotspots. Content strings pass through
 * bracketsToMarkup and trimmed on their way to the panels, and loadDiapoInfos gathers slideshow
 * texts into a media record. baseTap records a visit in the tag store and on the picto's own
 * image, and subclasses that override onTap must call it themselves to keep that marking.
 */
#include "panorama/picto.h"

#include "content/xml_functions.h"
#include "core/change_ui_look.h"
#include "core/media_record.h"
#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace Kovra {

std::string bracketsToMarkup(std::string s) {
    for (char& c : s) {
        if (c == '[')
            c = '<';
        else if (c == ']')
            c = '>';
    }
    return s;
}

std::string trimmed(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    // With " ab " first is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
    return std::string(s.substr(first, s.find_last_not_of(kSpace) - first + 1));
}

void Picto::loadDiapoInfos(Media& m, const XElement& diaporama, const std::vector<std::string>& tags) {
    for (const XElement& image : XMLfunctions::GetChildsElements(diaporama, "image", tags)) {
        auto text = [&](std::string_view child) {
            const XElement e = XMLfunctions::GetFirstChildElement(image, child, tags);
            return e ? trimmed(e.value()) : std::string();
        };
        m.infos.imageTitles.push_back(text("titre"));
        m.infos.imageLegendes.push_back(text("legende"));
        m.infos.imageCredits.push_back(text("credit"));
    }
}

void Picto::onTap(engine::PointerEvent&) { baseTap(); }

void Picto::baseTap() {
    // Without a media number neither the tag nor the sprite changes.
    if (id == -1) return;
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("media_" + std::to_string(id) + "_visited");
    if (const ChangeUISprite* look = object().getComponent<ChangeUISprite>())
        if (engine::Image* image = object().getComponent<engine::Image>())
            image->sprite = look->visitedSprite;
}

void Picto::bind() { engine::Registry::add<Picto>("Picto", "Behaviour").field("id", &Picto::id); }

}  // namespace Kovra
