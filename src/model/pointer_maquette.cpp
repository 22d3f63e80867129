/*
 * Turns a scale model while the centre of the view rests on one of two arrows. Each frame casts a
 * UI ray from gazePoint(), compares the object hit with the arrows and rotates the model by an
 * angle scaled to the frame's duration.
 */
#include "model/pointer_maquette.h"

#include "core/data360_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/event_system.h"
#include "platform/xr/xr.h"

engine::Vec2 PointerMaquette::gazePoint() {
    // Whole pixels: the integer halves of the picture's sides.
    int halfWidth = 0, halfHeight = 0;
    // Integer division drops the odd pixel: a side of 1081 gives 540.
    if (Data360Manager::gearBuild) {
        const auto eye = engine::xr::XR::eyeTextureSize();
        halfWidth = eye.width / 2;
        halfHeight = eye.height / 2;
    } else {
        halfWidth = engine::Screen::currentWidth() / 2;
        halfHeight = engine::Screen::currentHeight() / 2;
    }
    return {static_cast<float>(halfWidth), static_cast<float>(halfHeight)};
}

void PointerMaquette::onFrame() {
    engine::log::debug("pwet");
    const engine::RaycastResult hit = engine::EventSystem::raycast(gazePoint());
    engine::SceneObject* first = hit.object.get();
    if (!first) return;
    engine::log::debug(first->name);
    float turn = 0;
    // The hit object must be the arrow itself, as a hit on its child does not match. At speed 30,
    // a frame of 0.02 seconds turns the model 0.6 degrees.
    if (left && first == left.get())
        turn = speed * engine::Time::deltaTime();
    else if (right && first == right.get())
        turn = -speed * engine::Time::deltaTime();
    // Another frame is requested only after an actual turn, so a gaze resting elsewhere requests
    // none.
    if (turn == 0 || !maquette) return;
    maquette->rotate({0, turn, 0});
    engine::wake::requestFrame();
}

void PointerMaquette::bind() {
    engine::Registry::add<PointerMaquette>("PointerMaquette", "Behaviour")
        .field("maquette", &PointerMaquette::maquette)
        .field("left", &PointerMaquette::left)
        .field("right", &PointerMaquette::right)
        .field("speed", &PointerMaquette::speed);
}
