/*
 * Turns each frame's touches into the static touch values and the tutorial's ordered tags. The
 * tags are the only record of progress here: each is added only while missing, and the second and
 * third only once the one before is present.
 */
#include "panorama/tutoriel.h"

#include "core/tag_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/time.h"

using engine::TouchPhase;
using engine::Vec2;

Vec2 Tutoriel::DeltaMove_value{};
Vec2 Tutoriel::Direction_value{};
Vec2 Tutoriel::Zoom_Center{};
Vec2 Tutoriel::pointer_Pos{};
std::int32_t Tutoriel::pointerID = 0;

namespace {

// Without a tag manager this is false, so the later steps, which need an earlier tag, stay closed.
bool has(const char* tag) {
    Kovra::TagManager* tags = Kovra::TagManager::instance.get();
    return tags && tags->ContainTag(tag);
}

void add(const char* tag) {
    if (Kovra::TagManager* tags = Kovra::TagManager::instance.get()) tags->AddTag(tag);
}

}  // namespace

void Tutoriel::onFrame() {
    // Must come first: both steps below use the counts, offsets and pinch distances this call
    // refreshes.
    const Frame touches = readTouches(engine::Time::deltaTime());
    moveStep(touches);
    pinchStep(touches);
}

void Tutoriel::moveStep(const Frame& touches) {
    if (NB_Touch != 1) return;
    pointerID = touches.fingerId;
    pointer_Pos = Pointer_pos;
    switch (touches.phase) {
        case TouchPhase::Moved:
            Direction_value = Direction;
            DeltaMove_value = touches.step;
            // Direction is the offset from where the finger began, so slow drags add up over
            // frames until they reach 20 pixels.
            if (touch_rules::movedFar(Direction) && !has(kStep2) && has(kStep1)) add(kStep2);
            break;
        case TouchPhase::Stationary:
            DeltaMove_value = {};
            break;
        case TouchPhase::Ended:
            if (touches.tap && !has(kStep3) && has(kStep2)) add(kStep3);
            break;
        case TouchPhase::Began:
        case TouchPhase::Canceled:
            break;
    }
}

void Tutoriel::pinchStep(const Frame& touches) {
    if (NB_Touch != 2) return;
    // Set only as the pinch begins, so the centre stays put while the fingers move.
    if (touches.pinchBegan) Zoom_Center = touches.pinchCentre;
    // Only fingers spreading (zooming in) complete the step.
    if (currentPinchDistance - prevPinchDistance > kSpread && !has(kStep1)) add(kStep1);
}

void Tutoriel::bind() {
    using engine::RunState;
    RunState::add(DeltaMove_value);
    RunState::add(Direction_value);
    RunState::add(Zoom_Center);
    RunState::add(pointer_Pos);
    RunState::add(pointerID);
    engine::Registry::add<Tutoriel>("Tutoriel", "Behaviour");
}
