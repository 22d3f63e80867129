/*
 * Passes a tap on to the UI hub serving the scene, whose own flag settles whether the menu opens
 * or closes; without a hub the tap changes nothing and leaves a log line naming the object.
 */
#include "media/hide_media_menu.h"

#include "core/ui_hub.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

void HideMediaMenu::onTap(engine::PointerEvent&) {
    if (UiHub* hub = UiHub::serving.get()) {
        hub->ShowOrHideMediaMenu();
        return;
    }
    engine::log::info("media: no UI hub serves this scene: the media menu is not shown (HideMediaMenu " +
                      object().name + ")");
}

void HideMediaMenu::bind() { engine::Registry::add<HideMediaMenu>("HideMediaMenu", "Behaviour"); }

void InfoViewer::bind() {
    engine::Registry::add<InfoViewer>("InfoViewer", "Behaviour")
        .field("moletteAngle", &InfoViewer::moletteAngle);
}
