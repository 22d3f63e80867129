/*
 * Moves and fades the headset's period indicators after the camera that headsetCamera() picks, and
 * copies a shared text into labels. One indicator accumulates yaw changes from frame to frame,
 * while the other derives its opacity afresh from the pitch at each fixed step.
 */
#include "headset/vr_epoque_indicator.h"

#include "core/data360_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

std::string VRinfoViewer::textToView;

engine::Camera* headsetCamera() {
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::Camera* cam = hub->mainCam.get()) return cam;
    return engine::Camera::main();
}

void VREpoqueIndicator::onFrame() {
    engine::Camera* cam = headsetCamera();
    if (!cam) return;
    const float yaw = cam->transform().eulerAngles().y;
    // The remembered yaw starts at 0, so the first frame turns the object by the camera's whole
    // yaw: 30° at a yaw of 30.
    deltaRotation = yaw - lastCameraRotation;
    transform().rotateAround(cam->transform().position(), engine::Vec3::up(), deltaRotation);
    lastCameraRotation = yaw;
}

void VREpoqueIndicator::bind() { engine::Registry::add<VREpoqueIndicator>("VREpoqueIndicator", "Behaviour"); }

// Pitch 350 gives 0, 340 about 0.67 and 335 gives 1; 355 gives a negative value, which the canvas
// group limits to 0.
float VRepoqueIndicator::opacityFor(float pitch) { return pitch > 180 ? (350 - pitch) / 15 : 0; }

void VRepoqueIndicator::onFixedStep() {
    if (!Data360Manager::gearBuild) return;
    engine::Camera* cam = headsetCamera();
    auto* group = object().getComponent<engine::CanvasGroup>();
    if (!cam || !group) return;
    group->setAlpha(opacityFor(cam->transform().localEulerAngles().x));
}

void VRepoqueIndicator::bind() { engine::Registry::add<VRepoqueIndicator>("VRepoqueIndicator", "Behaviour"); }

void VRinfoViewer::onFrame() {
    if (auto* label = object().getComponent<engine::Text>()) label->text = textToView;
}

void VRinfoViewer::bind() {
    engine::RunState::add(textToView);
    engine::Registry::add<VRinfoViewer>("VRinfoViewer", "Behaviour");
}
