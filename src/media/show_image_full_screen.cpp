/*
 * Copies the slide on show from the slideshow panel's image to its full-screen image on a tap,
 * then raises the tag for the full-screen view. Without both images it only logs, and no tag is
 * added.
 */
#include "media/show_image_full_screen.h"

#include "core/tag_manager.h"
#include "media/diapo.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

void ShowImageFullScreen::onTap(engine::PointerEvent&) {
    Kovra::Diapo* panel = Kovra::Diapo::instance.get();
    engine::Image* full = panel ? panel->fullScreenImage.get() : nullptr;
    engine::Image* shown = panel ? panel->diapoImage.get() : nullptr;
    if (!full || !shown) {
        engine::log::info(
            "media: no slideshow panel with a full-screen image here: the slide is not shown "
            "full screen (ShowImageFullScreen " +
            object().name + ")");
        return;
    }
    full->sprite = shown->sprite;
    full->preserveAspect = true;
    // Added last, so whatever reacts to the tag finds the new picture already in place.
    if (Kovra::TagManager* tags = Kovra::TagManager::instance.get()) tags->AddTag("ImageFullScreen");
}

void ShowImageFullScreen::bind() {
    engine::Registry::add<ShowImageFullScreen>("ShowImageFullScreen", "Behaviour");
}
