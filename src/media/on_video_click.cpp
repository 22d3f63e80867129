/*
 * Passes a tap on to whichever UI hub is serving when the tap arrives; with none, nothing opens
 * and a log line names the tapped object.
 */
#include "media/on_video_click.h"

#include "core/ui_hub.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

void OnVideoClick::onTap(engine::PointerEvent&) {
    if (UiHub* hub = UiHub::serving.get()) {
        hub->ShowVideoPanel();
        return;
    }
    engine::log::info("media: no UI hub serves this scene: the video panel is not shown (OnVideoClick " +
                      object().name + ")");
}

void OnVideoClick::bind() { engine::Registry::add<OnVideoClick>("OnVideoClick", "Behaviour"); }
