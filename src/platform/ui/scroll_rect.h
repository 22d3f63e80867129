#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged,
// keeps moving with inertia after the finger lifts, and is held (clamped) or
// pulled back (elastic) so that it covers the viewport. The mouse wheel and a
// touchpad's two-finger scroll move it too: one wheel step is kScrollStep
// canvas units times scrollSensitivity, held at the content's edges. A view
// that scrolls one way only takes the wheel's other axis for its own; one
// with nothing to scroll that way passes the wheel to a scroll view around it.
// The clipping is the viewport's: give it a RectMask2D (or a Mask).

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour, public PressHandler, public DragHandler, public ScrollHandler {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    // Canvas units one wheel step moves the content at a sensitivity of 1:
    // about two lines of body text on a 1080-unit-high canvas.
    static constexpr float kScrollStep = 60;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to pull the content back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second
    float scrollSensitivity = 1;      // wheel steps: kScrollStep canvas units each at 1

    // Raised whenever the content moves, with the normalized position.
    Event<float> onHorizontalChanged;
    Event<float> onVerticalChanged;

    Vec2 velocity{};  // canvas units per second

    // 0..1 on each axis: 0 shows the content's left / bottom edge, 1 its
    // right / top edge.
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x);
    void setVerticalNormalizedPosition(float y);
    // Stops the inertia at once.
    void stopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }
    // Pauses all movement of the content (a zoom gesture on top of the view).
    bool blocked = false;

    void onPress(PointerEvent& e) override;
    void onDragBegin(PointerEvent& e) override;
    void onDragMove(PointerEvent& e) override;
    void onDragEnd(PointerEvent& e) override;
    bool onScroll(PointerEvent& e) override;
    // What a wheel movement of `steps` would do to the content's anchored
    // position, without moving it: the change, and whether the view has
    // anything to scroll that way (a view on top of this one may ask).
    struct WheelMove {
        Vec2 delta{};
        bool scrollable = false;
    };
    WheelMove wheelMove(Vec2 steps) const;
    void onLateFrame() override;
    void onDisable() override;

private:
    void setNormalizedAxis(int axis, float value);  // axis 0: x, 1: y
    RectTransform* viewRect() const;
    Rect contentBoundsInView() const;
    Rect viewBounds() const;
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 p);
    bool pointerToView(Vec2 screen, Vec2& out) const;
    bool dragging_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 prevPosition_{};
    bool hasPrev_ = false;
};

}  // namespace engine
