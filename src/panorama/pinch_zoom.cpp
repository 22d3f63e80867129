#include "panorama/pinch_zoom.h"

#include "core/data360_manager.h"
#include "panorama/input_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"

#include <algorithm>

void PinchZoom::onFixedStep() {
    Data360Manager* hub = Data360Manager::instance.get();
    engine::Camera* cam = hub ? hub->mainCam.get() : nullptr;
    if (!cam) return;
    Input_Manager::updateForThisFrame();
    // Clamped on every step, a still pinch included: a field of view set
    // outside the limits elsewhere (a scene, the 3D viewer) comes back within
    // them.
    const float fov =
        std::clamp(cam->fieldOfView - Input_Manager::Zoom_value, kMinFieldOfView, kMaxFieldOfView);
    if (fov != cam->fieldOfView) cam->fieldOfView = fov;
}

void PinchZoom::bind() { engine::Registry::add<PinchZoom>("PinchZoom", "Behaviour"); }
