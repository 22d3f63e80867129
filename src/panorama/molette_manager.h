#pragma once
// The period dial (molette): a knob that slides along a half circle, one
// labelled button per period around it. Dragging the knob blends the panorama
// between neighbouring periods; letting go can snap it to the nearest period;
// a period button glides it there. When the nearest period changes the dial
// sets the tag "epoque" and has every XML-bound object rebuilt, so the pictos
// of the new period appear.
//
// Angles are in degrees: the knob at angle θ sits at (−sin θ, −cos θ) × distance
// from the dial's centre (0 below it, 90 to the left, 180 above). Period 1 sits
// at the highest allowed angle, the last period at the lowest.
//
// The scene binds the three events: in the panorama the blend fraction goes
// to Switch360.UpdateBlend and the pair to Switch360.updatePano.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
}
namespace Kovra {
class XElement;
}

class MoletteManager : public engine::Behaviour,
                       public engine::PressHandler,
                       public engine::ReleaseHandler,
                       public engine::DragHandler {
public:
    using MyFloatEvent = engine::Event<float>;
    using MyIntEvent = engine::Event<std::int32_t>;

    static constexpr float kSmoothTime = 0.4f;  // seconds of the glide and the snap
    static constexpr float kKnobInset = 35;     // the knob's circle inside the dial's rectangle
    static constexpr const char* kTouchedFlag = "MoletteTouched";
    static constexpr float kSettledAngle = 1e-3f;  // degrees from the target at which a glide ends
    static constexpr float kSettledSpeed = 1e-2f;  // degrees per second

    // --- shared ---
    static engine::Ref<MoletteManager> instance;
    static std::int32_t currentEpoque;      // nearest period, 1-based
    static std::int32_t panoCurrentEpoque;  // lower period of the pair being blended
    static float clampedMoletteAngle;

    // --- scene-set ---
    engine::Ref<engine::RectTransform> _stickTransform;  // the knob, with an animator
    float angleStart = 0;  // half-width of the free zone: the knob moves in [angleStart, 180 − angleStart]
    bool gearBuild = false;
    bool snapOnRelease = false;
    float snappingRangeIncrementation = 0;

    // --- state ---
    float epoqueRange = 0;    // angle between neighbouring periods
    float snappingRange = 0;  // half-width of the snapping zone around each period
    float r = 0;              // velocity of the smoothing
    bool firstMoletteTouch = true;
    bool release = false;

    MyFloatEvent OnMoletteValueChanged;  // blend fraction between panoCurrentEpoque and the next, 0..1
    MyIntEvent OnNearestEpoqueChanged;   // new nearest period
    MyIntEvent OnEpoqueChanged;          // new lower period of the blended pair

    void onCreate() override;
    void onFrame() override;

    // After the number of periods is known.
    void init();
    // Hands the periods a content file lists to the dial: its "epoque"
    // elements as the tag filter chose them, in order (the panorama's
    // description, the site map's plan). The hub learns their number; but in
    // the headset build, which has no dial, the dial is set up for them
    // (init) and gets one button per period, labelled with the element's text
    // (brackets as markup) and keeping where it came from. No elements leave
    // everything as it was. Returns the labels.
    static std::vector<std::string> takePeriods(const std::vector<Kovra::XElement>& epoques);
    void updateEpoque();
    float targetAngle(std::int32_t epoqueID) const;
    float targetSnapAngle() const;

    void onPress(engine::PointerEvent& e) override;
    void onRelease(engine::PointerEvent& e) override;
    void onDragMove(engine::PointerEvent& e) override;

    // Whether the knob moved since the previous frame (dragged, gliding or
    // snapping); it then asks the engine for another frame.
    bool moving() const { return moving_; }

    static void bind();

private:
    std::int32_t periodCount() const;
    void dragged();
    void glideTo(float target, float dt);
    bool moving_ = false;
    float lastAngle_ = 0;  // the knob's angle at the end of the previous frame
};
