/*
 * Turns the frame's touches into static values that other code reads: the drag step and direction
 * for one finger, the zoom and its centre for two. update() does the work at most once a frame,
 * whether onFrame() or a reader calling updateForThisFrame() gets there first. It reads the
 * touches, then runs moveStep() and pinchStep(), each of which clears its own output when the
 * finger count is not its own.
 */
#include "panorama/input_manager.h"

#include "core/scene_flow.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"

#include <string>

using engine::TouchPhase;
using engine::Vec2;

engine::Ref<Input_Manager> Input_Manager::instance;
Vec2 Input_Manager::DeltaMove_value{};
Vec2 Input_Manager::Direction_value{};
float Input_Manager::Zoom_value = 0;
Vec2 Input_Manager::Zoom_Center{};
Vec2 Input_Manager::pointer_Pos{};
std::int32_t Input_Manager::pointerID = 0;

void Input_Manager::onCreate() {
    if (!instance) instance = this;
}

void Input_Manager::onEnable() {
    // The listener captures `this`, so it is kept in order that onDisable() can disconnect it.
    tapListener_ = Event_Manager::OnTap().addListener([this](std::int32_t n) { TapCountDebug(n); });
}

void Input_Manager::onDisable() { tapListener_.disconnect(); }

void Input_Manager::TapCountDebug(std::int32_t tapCount) { engine::log::debug(std::to_string(tapCount)); }

void Input_Manager::onFrame() { update(); }

void Input_Manager::updateForThisFrame() {
    // With no active instance, the static values stay as they were.
    if (Input_Manager* m = instance.get(); m && m->isActiveAndEnabled()) m->update();
}

// The frame's own time step, also when the first reader is a physics step.
static float frameTime() { return engine::Engine::current().time().deltaTime; }

void Input_Manager::update() {
    const std::uint64_t frame = engine::Time::frameCount();
    // Later calls in the same frame return here, so one frame's touches are not read twice and all
    // readers see the same values.
    if (updatedFrame_ == frame) return;
    updatedFrame_ = frame;
    const Frame touches = readTouches(frameTime(), zoomInPano);
    moveStep(touches);
    pinchStep(touches);
}

void Input_Manager::moveStep(const Frame& touches) {
    // Only the step is cleared: the direction and pointer position keep their last values.
    if (NB_Touch != 1) {
        DeltaMove_value = {};
        return;
    }
    pointerID = touches.fingerId;
    pointer_Pos = Pointer_pos;
    switch (touches.phase) {
        case TouchPhase::Moved: {
            Direction_value = Direction;
            // Converts the step from pixels to canvas units: 30 pixels at a scale of 1.5 make 20
            // units. A scale of zero or less counts as 1, which avoids dividing by zero.
            const float scale = canvasRef ? canvasRef->scaleFactor() : 1.0f;
            DeltaMove_value = touches.step / (scale > 0 ? scale : 1.0f);
            break;
        }
        case TouchPhase::Stationary:
            DeltaMove_value = {};
            break;
        case TouchPhase::Ended:
            // A tap is announced only when the finger lifts, with its count.
            if (touches.tap) Event_Manager::OnTapActions(touches.tapCount);
            DeltaMove_value = {};
            break;
        case TouchPhase::Began:
        case TouchPhase::Canceled:
            break;
    }
}

void Input_Manager::pinchStep(const Frame& touches) {
    // Switching zoomInPano off during a pinch clears the zoom on the next update.
    if (NB_Touch != 2 || !zoomInPano) {
        Zoom_value = 0;
        Zoom_Center = {};
        return;
    }
    pointerID = touches.fingerId;
    // The centre is taken when the pinch begins and then held, so it does not drift with the
    // fingers.
    if (touches.pinchBegan) Zoom_Center = touches.pinchCentre;
    // Fingers moving apart give a positive value and closing ones a negative value, if ZoomSpeed
    // is positive. A distance growing from 240 to 260 in a frame of 0.02 seconds gives 0.4 times
    // ZoomSpeed.
    Zoom_value = (currentPinchDistance - prevPinchDistance) * ZoomSpeed * frameTime();
}

void Input_Manager::bind() {
    using engine::RunState;
    RunState::add(instance);
    RunState::add(DeltaMove_value);
    RunState::add(Direction_value);
    RunState::add(Zoom_value);
    RunState::add(Zoom_Center);
    RunState::add(pointer_Pos);
    RunState::add(pointerID);
    engine::Registry::add<Input_Manager>("Input_Manager", "Behaviour")
        .field("canvasRef", &Input_Manager::canvasRef)
        .field("ZoomSpeed", &Input_Manager::ZoomSpeed)
        .field("zoomInPano", &Input_Manager::zoomInPano)
        .op("setZoom", &Input_Manager::setZoom)
        .op("TapCountDebug", &Input_Manager::TapCountDebug);
}
