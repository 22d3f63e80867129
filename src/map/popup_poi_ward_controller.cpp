/*
 * Runs for each POI button on each frame, turning the distance to the visitor into offers on one
 * pop-up shared through statics. The first controller to find the pop-up keeps it for the rest. A
 * frame that makes an offer writes this POI's number to poiZoneIndex and to the pop-up's picto. A
 * refusal silences every controller until the one whose number matches poiZoneIndex sees the
 * visitor leave.
 */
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
    // Worked out before the location check, so distanceToUser() is updated even while the service
    // is not running. The factor of 1000 turns kilometres into the metres of kRadiusMetres.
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
    // A pop-up without a CanvasGroup counts as not shown.
    const bool shown = group && group->interactable;
    const bool refused = refusal && refusal->refus;
    if (!shown && DistanceToUser <= kRadiusMetres && !refused) {
        poiZoneIndex = index;
        if (Picto* open = popupPicto(*popup)) open->setPoiIndex(index);
        // boolSet limits the animation to one start per offer; it is cleared below once the pop-up
        // is shown, refused or out of range.
        if (!boolSet) {
            if (auto* show = popup->getComponent<AnimatorWithTrigger>()) {
                if (UiHub* hub = UiHub::serving.get())
                    hub->PlayAnimationWithAnimatorParameter(show->parameter());
            }
            boolSet = true;
        }
        // Again each frame until the pop-up is shown: the chime starts over.
        if (engine::AudioSource* sound = mainAudioSource()) sound->play();
        return;
    }
    boolSet = false;
    // Only the POI that made the last offer may lift the refusal: if POI 4 was declined, POI 7
    // being 300 metres away changes nothing, while POI 4 at 12 metres clears it.
    if (refused && DistanceToUser > kRadiusMetres && index == poiZoneIndex) {
        refusal->refus = false;
        engine::log::info("POI " + std::to_string(index) + " set refus to false");
    }
}

void PopupPOIWardController::resetStatics() {
    poiZoneIndex = -1;
    Popup = {};
}

void PopupPOIWardController::bind() {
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
