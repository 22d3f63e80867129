/*
 * Turns finger input into camera movement around a target point. Each frame onFrame() notes where
 * the touch began, aims the camera, passes one finger to orbit() or two to zoom(), and aims again.
 * Those two use the target, and zoom() both touches, without checking them, so they rely on the
 * tests onFrame() makes first.
 */
#include "model/look_at_target.h"

#include "panorama/touch_rules.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/event_system.h"

#include <algorithm>

using engine::Vec3;

engine::Ref<LookAtTarget> LookAtTarget::instance;

void LookAtTarget::onCreate() {
    if (!instance) instance = this;
}

void LookAtTarget::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

bool LookAtTarget::touchIsFree() {
    const engine::Touch* t = engine::Input::touch(0);
    if (!t || touchBeganOverUi_) return false;
    // Checked again now, because a finger that began on the model may have slid onto the UI. Only
    // touch 0 is judged, not the second finger of a pinch.
    return !engine::EventSystem::isPointerOverUI(t->fingerId);
}

void LookAtTarget::orbit(float horizontalMove) {
    if (horizontalMove == 0) return;
    // At the default sensitivity 10 pixels turn the camera 20 degrees; its height and distance
    // stay the same.
    transform().rotateAround(target->position(), Vec3::up(), rotateSensivity * horizontalMove);
    engine::wake::requestFrame();
}

void LookAtTarget::zoom() {
    const engine::Touch& a = *engine::Input::touch(0);
    const engine::Touch& b = *engine::Input::touch(1);
    const touch_rules::PinchDistances d = touch_rules::pinchDistances(a, b);
    const float d0 = d.previous, d1 = d.current;
    if (d0 == d1) return;
    engine::Transform& tr = transform();
    const Vec3 centre = target->position();
    const Vec3 before = tr.position();
    const Vec3 offset = before - centre;
    const float distance = offset.length();
    if (distance <= 0) return;  // on the target: no line to move along
    // Spreading the fingers comes nearer, pinching goes away; never past the target.
    const float step = -(d0 - d1) * zoomSensivity;
    // Fingers spreading from 100 to 300 pixels at 0.01 give a step of 2, so a distance of 5
    // becomes 3.
    const float moved = std::max(0.0f, distance - step);
    // std::clamp needs its lower bound not above the upper one, hence the inner max when distMax
    // is below distMin. A camera starting outside the range jumps to its edge on the first pinch
    // change.
    const float clamped = std::clamp(moved, distMin, std::max(distMin, distMax));
    tr.setPosition(centre + offset * (clamped / distance));
    engine::wake::requestFrame();
}

void LookAtTarget::onFrame() {
    // Where the touch began is watched even while the viewer rests, so that a
    // drag begun on the button that opened the model does not turn it.
    if (const engine::Touch* t = engine::Input::touch(0); t && t->phase == engine::TouchPhase::Began)
        touchBeganOverUi_ = engine::EventSystem::isPointerOverUI(t->fingerId);
    if (!isActive || !target) return;
    transform().lookAt(target->position());
    const int touches = engine::Input::touchCount();
    if (touches < 1 || !touchIsFree()) return;
    if (touches == 1) {
        const engine::Touch& t = *engine::Input::touch(0);
        if (t.phase == engine::TouchPhase::Moved) orbit(t.deltaPosition.x);
    } else if (touches == 2) {
        zoom();
    }
    // The move above changed the position but not necessarily the aim, so the camera is turned
    // back to the target within the same frame.
    transform().lookAt(target->position());
}

void LookAtTarget::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<LookAtTarget>("LookAtTarget", "Behaviour")
        .field("target", &LookAtTarget::target)
        .field("rotateSensivity", &LookAtTarget::rotateSensivity)
        .field("distMin", &LookAtTarget::distMin)
        .field("distMax", &LookAtTarget::distMax)
        .field("zoomSensivity", &LookAtTarget::zoomSensivity)
        .field("isActive", &LookAtTarget::isActive)
        .op("ChangeModelepoque", &LookAtTarget::ChangeModelepoque);
}
