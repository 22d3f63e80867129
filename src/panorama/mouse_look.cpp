#include "panorama/mouse_look.h"

#include "core/data360_manager.h"
#include "panorama/input_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/event_system.h"
#include "platform/xr/xr.h"

#include <algorithm>

using engine::Quat;
using engine::Vec3;
using engine::xr::XR;

float MouseLook::poiRotation = 0;

namespace {

float frameTime() { return engine::Engine::current().time().deltaTime; }

// Turns `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Quat::angle(from, to);
    if (angle <= maxDegrees || angle <= 0) return to;
    return Quat::slerp(from, to, maxDegrees / angle);
}

float yawOf(Quat q) { return q.eulerAngles().y; }

}  // namespace

void MouseLook::onCreate() { poiRotation = 0; }

float MouseLook::northDir() {
    // The site map keeps the compass heading while it runs; the panorama reads
    // the compass itself, so the calibration holds in a POI entered directly.
    engine::Input::setCompassEnabled(true);
    return engine::Input::compassTrueHeading();
}

void MouseLook::onFirstFrame() {
    // Head tracking without stereo: the phone's rotation turns one full view.
    XR::setStereoEnabled(false);
    XR::loadDevice(XR::kCardboard);
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::Camera* cam = hub->mainCam.get()) cam->resetAspect();
    isGyroSupported = XR::headTrackingAvailable();
    engine::Input::setCompassEnabled(true);
    startSequence(calibrate());
}

engine::Sequence MouseLook::calibrate() {
    co_await engine::seconds(kCalibrationDelay);
    gyroInitialY = yawOf(XR::centreEyeRotation()) - northDir() - poiRotation;
    pictoRotationValueInCalibration = poiRotation;
}

bool MouseLook::IsPointerOverUIObject() {
    const engine::Touch* t = engine::Input::touch(0);
    if (!t) return true;
    if (t->phase != engine::TouchPhase::Began && t->phase != engine::TouchPhase::Moved) return true;
    const bool over = engine::EventSystem::isPointerOverUI(t->fingerId);
    if (t->phase == engine::TouchPhase::Began) touchBeganOverUi_ = over;
    return over || touchBeganOverUi_;
}

void MouseLook::drag() {
    waitGyroSnap = true;
    engine::Transform& tr = transform();
    const Vec3 e = tr.localEulerAngles();
    float pitch = e.x, yaw = e.y;
    const float roll = e.z;
    Data360Manager::yAngle = pitch;
    Data360Manager::xAngle = yaw;
    // On a rolled camera the drag still follows the finger.
    const Vec3 d = Quat::angleAxis(roll, Vec3::forward()) * Vec3(Input_Manager::DeltaMove_value, 0);
    yaw -= d.x * sensibility;
    pitch += d.y * sensibility;
    tr.setLocalEulerAngles({pitch, yaw, roll});
}

void MouseLook::onFrame() {
    turnedByDevice_ = false;
    if (Data360Manager::gearBuild) return;  // the headset tracks itself
    Input_Manager::updateForThisFrame();
    engine::Input::setGyroEnabled(true);
    const float dt = frameTime();
    const Quat atStart = transform().rotation();

    if (engine::Input::touchCount() == 0) touchBeganOverUi_ = false;
    if (engine::Input::touchCount() == 1 && !IsPointerOverUIObject() && Data360Manager::moletteRelease)
        drag();

    const Quat attitude = XR::centreEyeRotation();
    if (dt > 0 && Quat::angle(oldGyroValue, attitude) / dt >= kSnapSpeed && waitGyroSnap && isGyroSupported) {
        waitGyroSnap = false;
        goToGyroOrientation = true;
    }
    oldGyroValue = attitude;

    const Quat target = Quat::angleAxis(-gyroInitialY, Vec3::up()) * attitude;
    engine::Transform& tr = transform();
    const Quat before = tr.rotation();
    if (goToGyroOrientation && !waitGyroSnap && isGyroSupported) {
        tr.setRotation(rotateTowards(before, target, kSwingSpeed * dt));
        if (Quat::angle(tr.rotation(), target) < kSwingDoneAngle) goToGyroOrientation = false;
    }
    if (!waitGyroSnap && !goToGyroOrientation && isGyroSupported) tr.setRotation(target);
    turnedByDevice_ = !(before == tr.rotation());
    // A view that turned this frame (dragged, or by the device) is drawn again
    // and may turn on; a view at rest asks for nothing.
    if (!(atStart == tr.rotation())) engine::wake::requestFrame();
}

void MouseLook::onDisable() {
    // Nobody else follows the device here: the gyroscope may rest (a desktop
    // then stops waiting on its sensors).
    engine::Input::setGyroEnabled(false);
}

void MouseLook::bind() {
    engine::RunState::add(poiRotation);
    engine::Registry::add<MouseLook>("MouseLook", "Behaviour").field("sensibility", &MouseLook::sensibility);
}
