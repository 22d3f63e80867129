#pragma once
// A value between min and max set by pressing or dragging along the slider.
// The fill rectangle stretches from the start to the value; the handle sits at
// the value. Both move within their parents' rectangles.

#include "platform/engine/event.h"
#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    Event<float> onValueChanged;
    // Raised when a drag of the slider starts and ends, with the value then.
    Event<float> onDragStarted;
    Event<float> onDragEnded;

    float value() const { return clampValue(value_); }
    // Clamps (and rounds with wholeNumbers), moves the fill and handle, and
    // raises onValueChanged when the value changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);
    bool isDragging() const { return dragging_; }

    void onEnable() override;
    void onPress(PointerEvent& e) override;
    void onDragBegin(PointerEvent& e) override;
    void onDragMove(PointerEvent& e) override;
    void onDragEnd(PointerEvent& e) override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void updateFromPointer(const PointerEvent& e);
    bool reversed() const;
    int axis() const;
    float value_ = 0;
    bool dragging_ = false;
};

}  // namespace engine
