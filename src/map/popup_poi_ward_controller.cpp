#include "map/popup_poi_ward_controller.h"

#include "core/animator_with_trigger.h"
#include "core/legacy_player.h"
#include "core/ui_hub.h"
#include "map/geoloc_manager.h"
#include "map/map_manager.h"
#include "panorama/picto.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"

#include <string>

namespace Kovra {

std::int32_t PopupPOIWardController::poiZoneIndex = -1;
engine::Ref<engine::SceneObject> PopupPOIWardController::Popup;

namespace {

// The pop-up's own "open" button: the first picto in it.
Picto* popupPicto(engine::SceneObject& popup) { return popup.getComponentInChildren<Picto>(true); }

// Said once per missing pop-up, not once per POI button.
bool warnedNoPopup = false;
bool warnedNoShow = false;

// Starts the pop-up's show animation through the UI hub; true when it played.
bool startShow(engine::SceneObject& popup) {
    auto* show = popup.getComponent<AnimatorWithTrigger>();
    if (!show) {
        if (!warnedNoShow) {
            warnedNoShow = true;
            engine::log::warning("map: the arrival prompt " + popup.name +
                                 " has no AnimatorWithTrigger: it cannot be shown");
        }
        return false;
    }
    UiHub* hub = UiHub::serving.get();
    return hub && hub->PlayAnimationWithAnimatorParameter(show->parameter());
}

}  // namespace

void PopupPOIWardController::onFirstFrame() {
    if (!Popup.get()) {
        if (engine::SceneObject* found = engine::SceneObject::findWithTag("POPUP_POI")) {
            Popup = found;
            // Finding one re-arms the warning, so a later scene without a pop-up is reported
            // again.
            warnedNoPopup = false;
        } else if (!warnedNoPopup) {
            warnedNoPopup = true;
            engine::log::warning(
                "map: no object tagged POPUP_POI in the scene: no arrival prompt is offered");
        }
    }
}

void PopupPOIWardController::onFrame() {
    DistanceToUser = Map_Manager::Haversine_calculate(GPScoord.x, GPScoord.y, Geoloc_Manager::Currend_coord.x,
                                                      Geoloc_Manager::Currend_coord.y) *
                     1000;
    if (engine::Input::locationStatus() != engine::LocationStatus::Running) return;
    engine::SceneObject* popup = Popup.get();
    if (!popup) return;
    Picto* self = object().getComponent<Picto>();
    const std::int32_t index = self ? self->getPoiIndex() : 0;
    auto* group = popup->getComponent<engine::CanvasGroup>();
    auto* refusal = popup->getComponentInChildren<RefusPopup>(true);
    const bool shown = group && group->interactable;
    const bool refused = refusal && refusal->refus;
    if (!shown && DistanceToUser <= kRadiusMetres && !refused) {
        poiZoneIndex = index;
        if (Picto* open = popupPicto(*popup)) open->setPoiIndex(index);
        // The show is asked for once per approach, and counts as done only
        // when the hub has played it: a show that did not happen (no hub yet)
        // is asked for again next frame, while the visitor stays.
        if (!boolSet && startShow(*popup)) {
            boolSet = true;
            // Once with the show, from its start: the pop-up takes a few
            // frames to become interactable, and a chime started over every
            // one of them would never be heard whole.
            if (engine::AudioSource* sound = mainAudioSource()) sound->play();
        }
        return;
    }
    boolSet = false;
    if (refused && DistanceToUser > kRadiusMetres && index == poiZoneIndex) {
        refusal->refus = false;
        engine::log::info("POI " + std::to_string(index) + " set refus to false");
    }
}

void PopupPOIWardController::bind() {
    using engine::RunState;
    RunState::add(poiZoneIndex, -1);
    RunState::add(Popup);
    RunState::add(warnedNoPopup);
    RunState::add(warnedNoShow);
    engine::Registry::add<PopupPOIWardController>("PopupPOIWardController")
        .field("GPScoord", &PopupPOIWardController::GPScoord);
}

void RefusPopup::bind() {
    engine::Registry::add<RefusPopup>("RefusPopup")
        .field("refus", &RefusPopup::refus)
        .op("SetRefusToTrue", &RefusPopup::SetRefusToTrue)
        .op("SetRefusToFalse", &RefusPopup::SetRefusToFalse);
}

}  // namespace Kovra
