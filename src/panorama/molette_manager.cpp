/*
 * Turns drags, period buttons and releases into one shared knob angle, and derives from it the
 * nearest period, the pair to blend and the blend fraction. Pointer events change the angle at
 * once through dragged(), while onFrame() glides it toward a selected button's period or, after a
 * release, a snap position. Both routes end in updateEpoque(), which raises the events; onFrame()
 * then places the knob. The angle and its limits are statics of Data360Manager: onCreate() must
 * set them before init() divides the range into periods, and takePeriods() calls init() once the
 * hub holds the count.
 */
#include "panorama/molette_manager.h"

#include "content/content_text.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/xml_element.h"
#include "core/xml_refresher.h"
#include "panorama/epoque_button_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/input_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Vec2;
using engine::Vec3;

engine::Ref<MoletteManager> MoletteManager::instance;
std::int32_t MoletteManager::currentEpoque = 1;
std::int32_t MoletteManager::panoCurrentEpoque = 1;
float MoletteManager::clampedMoletteAngle = 0;

namespace {

// Rounds halves to the even neighbour (0.5 → 0, 1.5 → 2), as the nearest
// period is chosen.
float roundHalfToEven(float x) {
    const float down = std::floor(x);
    const float rest = x - down;
    if (rest > 0.5f) return down + 1;
    if (rest < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

// Unsigned angle between two vectors, degrees; 0 when either has no length.
float unsignedAngle(Vec2 a, Vec2 b) {
    const float la = a.length(), lb = b.length();
    if (la < 1e-12f || lb < 1e-12f) return 0;
    // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
    // NaN.
    const float c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

}  // namespace

void MoletteManager::onCreate() {
    if (!instance) instance = this;
    Data360Manager::gearBuild = gearBuild;
    if (gearBuild)
        if (engine::SceneObject* parent = object().parent()) parent->setActive(false);
    // The hub's angleStart is the upper limit, not the scene-set field of the same name. A field
    // of 30 gives a start of 150 and an end of 30, with the knob at 150, on period 1.
    Data360Manager::angleStart = 180 - angleStart;
    Data360Manager::angleEnd = angleStart;
    Data360Manager::moletteAngle = 180 - angleStart;
    lastAngle_ = Data360Manager::moletteAngle;
    float width = 0;
    if (!object().children().empty())
        if (engine::RectTransform* first = object().children().front()->rectTransform())
            width = first->rect().width;
    Data360Manager::distance = width * 0.5f - kKnobInset;
    currentEpoque = 1;
}

std::int32_t MoletteManager::periodCount() const {
    Data360Manager* hub = Data360Manager::instance.get();
    return hub ? hub->epoqueCount : 0;
}

// Reads the count through the hub, so the hub must have it first. Four periods between 150 and 30
// degrees lie 120 / 3 = 40 degrees apart.
void MoletteManager::init() {
    const std::int32_t count = periodCount();
    if (count == 1) object().setActive(false);
    // With fewer than two periods the dial is hidden; a whole range keeps the
    // arithmetic finite should something still ask it.
    const float span = Data360Manager::angleStart - Data360Manager::angleEnd;
    epoqueRange = count >= 2 ? span / static_cast<float>(count - 1) : span;
}

std::vector<std::string> MoletteManager::takePeriods(const std::vector<Kovra::XElement>& epoques) {
    std::vector<std::string> labels;
    if (epoques.empty()) return labels;
    // The count goes to the hub before init() below, which reads it back through periodCount().
    if (Data360Manager* hub = Data360Manager::instance.get())
        hub->epoqueCount = static_cast<std::int32_t>(epoques.size());
    std::vector<engine::Origin> origins;
    labels.reserve(epoques.size());
    origins.reserve(epoques.size());
    for (const Kovra::XElement& e : epoques) {
        labels.push_back(Kovra::contentMarkup(e.value()));
        origins.push_back(e.origin());
    }
    if (!Data360Manager::gearBuild) {
        if (MoletteManager* dial = instance.get()) dial->init();
        if (EpoqueButtonManager* buttons = EpoqueButtonManager::instance.get())
            buttons->PlaceButtons(labels, origins);
    }
    return labels;
}

// Converts the angle to x, the distance from period 1 counted in periods. With periods 40 degrees
// apart from 150 down, an angle of 100 gives x = 1.25: nearest period 2, pair 2 and 3, fraction
// 0.25.
void MoletteManager::updateEpoque() {
    // At least 2, so that the upper bound of the clamp below never falls under its lower bound of
    // 1.
    const std::int32_t count = std::max<std::int32_t>(periodCount(), 2);
    const float x =
        epoqueRange != 0 ? (Data360Manager::angleStart - Data360Manager::moletteAngle) / epoqueRange : 0;
    const auto nearest = static_cast<std::int32_t>(roundHalfToEven(x)) + 1;
    // The last period has no successor, so it is shown as the end of the last pair: with four
    // periods, x = 3 gives pair 3 and fraction 1.
    const std::int32_t pair = std::clamp(static_cast<std::int32_t>(std::floor(x)) + 1, 1, count - 1);
    OnMoletteValueChanged.invoke(x + 1 - static_cast<float>(pair));
    if (nearest != currentEpoque) {
        OnNearestEpoqueChanged.invoke(nearest);
        // Set after the event, so listeners that read currentEpoque still see the old period, but
        // before Refresh(), along with the tag, so the rebuild finds the new one.
        currentEpoque = nearest;
        if (Kovra::TagManager* tags = Kovra::TagManager::instance.get())
            tags->AddTag("epoque", "epoque" + std::to_string(nearest));
        if (Kovra::XMLRefresher* refresher = Kovra::XMLRefresher::instance.get()) refresher->Refresh();
    }
    if (pair != panoCurrentEpoque) {
        OnEpoqueChanged.invoke(pair);
        panoCurrentEpoque = pair;
    }
}

// The inverse of updateEpoque() for a 1-based period: with a start of 150 and a range of 40,
// period 3 sits at 70.
float MoletteManager::targetAngle(std::int32_t epoqueID) const {
    return Data360Manager::angleStart - epoqueRange * static_cast<float>(epoqueID - 1);
}

// Tries the periods from period 1 on and returns the first whose zone holds the angle, borders
// excluded. Outside every zone it returns the knob's own angle, so the knob stays where it was
// released.
float MoletteManager::targetSnapAngle() const {
    const float angle = Data360Manager::moletteAngle;
    for (std::int32_t i = 0; i < periodCount(); ++i) {
        const float t = Data360Manager::angleStart - epoqueRange * static_cast<float>(i);
        if (t - snappingRange < angle && angle < t + snappingRange) return t;
    }
    return angle;
}

void MoletteManager::onPress(engine::PointerEvent&) {
    // MouseLook turns the camera by drag only while this flag is true, so holding the knob leaves
    // the view alone.
    Data360Manager::moletteRelease = false;
    release = false;
    dragged();
}

void MoletteManager::onRelease(engine::PointerEvent&) {
    Data360Manager::moletteRelease = true;
    release = true;
}

void MoletteManager::onDragMove(engine::PointerEvent&) { dragged(); }

void MoletteManager::dragged() {
    if (firstMoletteTouch) {
        if (engine::RectTransform* knob = _stickTransform.get())
            if (auto* animator = knob->object().getComponent<engine::Animator>())
                animator->setBool(kTouchedFlag, true);
        firstMoletteTouch = false;
    }
    // The pointer event may come before the input step of this frame; without this call the drag
    // could use the previous frame's move.
    Input_Manager::updateForThisFrame();
    const engine::Screen& screen = engine::Engine::current().screen();
    const Vec2 move = Input_Manager::DeltaMove_value;
    // Scales the step to a 2560 × 1440 reference, so on a screen 1280 wide a horizontal step of 10
    // counts as 20.
    const Vec2 d{move.x * 2560.0f / static_cast<float>(std::max(1, screen.width)),
                 move.y * 1440.0f / static_cast<float>(std::max(1, screen.height))};
    const Vec2 p = _stickTransform ? _stickTransform->localPosition().xy() : Vec2{};
    // The step turns the knob by the angle it spans as seen from the dial's centre. Without a knob
    // p is zero and the angle stays unchanged.
    const float a = unsignedAngle(p + d, p);
    // Dragging up moves the knob toward period 1.
    Data360Manager::moletteAngle += d.y < 0 ? -a : a;
    Data360Manager::moletteAngle =
        std::clamp(Data360Manager::moletteAngle, Data360Manager::angleEnd, 180 - Data360Manager::angleEnd);
    updateEpoque();
}

void MoletteManager::glideTo(float target, float dt) {
    float& angle = Data360Manager::moletteAngle;
    angle = engine::smoothDampAngle(angle, target, r, kSmoothTime, dt);
    // The last thousandth of a degree is not worth frames of its own: the
    // glide ends there and the dial is still again.
    if (std::fabs(engine::deltaAngle(angle, target)) < kSettledAngle && std::fabs(r) < kSettledSpeed) {
        // Landing exactly on the target lets onFrame() find the angle unchanged and stop asking
        // for frames.
        angle = target;
        r = 0;
    }
}

void MoletteManager::onFrame() {
    const float dt = engine::Time::deltaTime();
    engine::SceneObject* selected = engine::EventSystem::currentSelected();
    EpoqueId* button = selected ? selected->getComponentInChildren<EpoqueId>() : nullptr;
    // A selected period button takes precedence over the snap and pulls the knob in every frame
    // while it stays selected.
    if (button) {
        glideTo(targetAngle(button->epoqueId), dt);
        updateEpoque();
    } else if (snapOnRelease && release) {
        glideTo(targetSnapAngle(), dt);
        updateEpoque();
    }
    // Since the last frame the knob was dragged, glided or snapped: it is drawn
    // again and may go on moving. A knob at rest asks for no frames.
    moving_ = Data360Manager::moletteAngle != lastAngle_;
    lastAngle_ = Data360Manager::moletteAngle;
    if (moving_) engine::wake::requestFrame();

    // A tenth of the whole range plus the scene's increment: 12 degrees for a range of 120 and no
    // increment. The snap above used the value of the previous frame.
    snappingRange =
        snappingRangeIncrementation + (Data360Manager::angleStart - Data360Manager::angleEnd) / 10;
    clampedMoletteAngle =
        std::clamp(Data360Manager::moletteAngle, Data360Manager::angleEnd, 180 - Data360Manager::angleEnd);
    if (engine::RectTransform* knob = _stickTransform.get()) {
        // The quarter turn puts angle 0 at the bottom: 90 becomes 180 degrees, whose cosine of -1
        // places the knob on the left.
        const float rad = (clampedMoletteAngle + 90) * engine::kPi / 180;
        knob->setLocalPosition(Vec3{std::cos(rad), -std::sin(rad), 0} * Data360Manager::distance);
        const Vec3 e = knob->localEulerAngles();
        knob->setLocalEulerAngles({e.x, e.y, 90 - Data360Manager::moletteAngle});
    }
}

void MoletteManager::bind() {
    using engine::RunState;
    RunState::add(instance);
    RunState::add(currentEpoque, 1);
    RunState::add(panoCurrentEpoque, 1);
    RunState::add(clampedMoletteAngle);
    // These names are strings apart from the C++ members, so renaming a member does not rename
    // what the scene refers to.
    engine::Registry::add<MoletteManager>("MoletteManager", "Behaviour")
        .field("_stickTransform", &MoletteManager::_stickTransform)
        .field("angleStart", &MoletteManager::angleStart)
        .field("gearBuild", &MoletteManager::gearBuild)
        .field("snapOnRelease", &MoletteManager::snapOnRelease)
        .field("snappingRangeIncrementation", &MoletteManager::snappingRangeIncrementation)
        .field("OnMoletteValueChanged", &MoletteManager::OnMoletteValueChanged)
        .field("OnNearestEpoqueChanged", &MoletteManager::OnNearestEpoqueChanged)
        .field("OnEpoqueChanged", &MoletteManager::OnEpoqueChanged)
        .op("init", &MoletteManager::init)
        .op("updateEpoque", &MoletteManager::updateEpoque);
}
