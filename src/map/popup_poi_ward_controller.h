#pragma once
// The arrival prompt. Each POI button of the map watches the distance from
// the visitor to its POI; within 10 metres, while the location service runs,
// it points the shared pop-up (the object tagged "POPUP_POI") at its POI,
// starts the pop-up's show animation once through the UI hub and, with it,
// the main camera's chime (once: not again every frame until the pop-up is
// shown). A show the hub did not play is asked for again while the visitor
// stays. A visitor who declines (RefusPopup) is left in peace until they are
// more than 10 metres from the POI that asked.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>

namespace engine {
class SceneObject;
}

namespace Kovra {

class PopupPOIWardController : public engine::Behaviour {
public:
    // The POI's latitude (x) and longitude (y), set by the map.
    engine::Vec2 GPScoord{0, 0};

    // The POI whose approach raised the pop-up last.
    static std::int32_t poiZoneIndex;
    // The shared pop-up, looked up again only once it is gone.
    static engine::Ref<engine::SceneObject> Popup;

    // Within this many metres the pop-up is offered.
    static constexpr double kRadiusMetres = 10.0;

    void onFirstFrame() override;
    void onFrame() override;

    double distanceToUser() const { return DistanceToUser; }

    static void bind();

private:
    double DistanceToUser = 0;
    bool boolSet = false;
};

// In the pop-up: the visitor declined the offer.
class RefusPopup : public engine::Behaviour {
public:
    bool refus = false;
    void SetRefusToTrue() { refus = true; }
    void SetRefusToFalse() { refus = false; }
    static void bind();
};

}  // namespace Kovra
