#include "panorama/tutoriel.h"

#include "core/tag_manager.h"
#include "panorama/touch_rules.h"
#include "platform/engine/input.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/time.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

Vec2 Tutoriel::DeltaMove_value{};
Vec2 Tutoriel::Direction_value{};
Vec2 Tutoriel::Zoom_Center{};
Vec2 Tutoriel::pointer_Pos{};
std::int32_t Tutoriel::pointerID = 0;

namespace {

bool has(const char* tag) {
    Kovra::TagManager* tags = Kovra::TagManager::instance.get();
    return tags && tags->ContainTag(tag);
}

void add(const char* tag) {
    if (Kovra::TagManager* tags = Kovra::TagManager::instance.get()) tags->AddTag(tag);
}

}  // namespace

void Tutoriel::onFrame() {
    NB_Touch = Input::touchCount();
    moveStep();
    pinchStep();
}

void Tutoriel::moveStep() {
    if (NB_Touch != 1) {
        beginTouch = false;
        hasMoved = false;
        return;
    }
    const engine::Touch& t = *Input::touch(0);
    pointerID = t.fingerId;
    Pointer_pos = pointer_Pos = t.position;
    touchDeltaTime += engine::Time::deltaTime();
    switch (t.phase) {
        case TouchPhase::Began:
            beginTouch = true;
            touchDeltaTime = 0;
            StartPos = t.position;
            break;
        case TouchPhase::Moved:
            Direction = Direction_value = t.position - StartPos;
            DeltaMove_value = t.deltaPosition;
            if (touch_rules::movedFar(Direction)) {
                hasMoved = true;
                if (!has(kStep2) && has(kStep1)) add(kStep2);
            }
            break;
        case TouchPhase::Stationary:
            DeltaMove_value = {};
            break;
        case TouchPhase::Ended:
            if (touch_rules::isTap(beginTouch, hasMoved, t.pressure, touchDeltaTime) && !has(kStep3) &&
                has(kStep2))
                add(kStep3);
            hasMoved = false;
            beginTouch = false;
            break;
        case TouchPhase::Canceled:
            break;
    }
}

void Tutoriel::pinchStep() {
    if (NB_Touch != 2) return;
    const engine::Touch& a = *Input::touch(0);
    const engine::Touch& b = *Input::touch(1);
    if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began)
        Zoom_Center = (a.position + b.position) * 0.5f;
    const auto d = touch_rules::pinchDistances(a, b);
    prevPinchDistance = d.previous;
    currentPinchDistance = d.current;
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
