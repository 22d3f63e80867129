#include "panorama/picto.h"

#include "core/change_ui_look.h"
#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace Kovra {

void Picto::onTap(engine::PointerEvent&) { baseTap(); }

void Picto::baseTap() {
    if (id == -1) return;
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("media_" + std::to_string(id) + "_visited");
    if (const ChangeUISprite* look = object().getComponent<ChangeUISprite>())
        if (engine::Image* image = object().getComponent<engine::Image>())
            image->sprite = look->visitedSprite;
}

void Picto::bind() { engine::Registry::add<Picto>("Picto", "Behaviour").field("id", &Picto::id); }

}  // namespace Kovra
