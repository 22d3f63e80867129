/*
 * Keeps a number between two limits and converts it to and from a position along a track. A press
 * or drag is mapped to a fraction of the track by updateFromPointer(), then passes through
 * setNormalizedValue() and setValue() to set(), which stores it, moves the fill and handle, and
 * raises the change event. Direction is handled by two helpers, one for the axis and one for
 * whether it runs backwards.
 */
#include "platform/ui/slider.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform_utility.h"

#include <cmath>

namespace engine {

// The limits may be given in either order, as std::clamp needs the lower one first: with limits 10
// and 0, 12 becomes 10. Rounding comes last and takes halves away from zero.
float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
    // Compared after clamping: at a maximum of 1, setting 1.5 over 1 raises no event.
    const float before = value();
    value_ = clampValue(v);
    updateVisuals();
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal limits leave no span to divide by.
    if (minValue == maxValue) return 0;
    return clamp01(inverseLerp(minValue, maxValue, value()));
}

void Slider::setNormalizedValue(float n) { setValue(lerp(minValue, maxValue, clamp01(n))); }

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}
int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::onEnable() {
    // The registry field is bound to value_ itself, so a value may arrive without passing set().
    value_ = clampValue(value_);
    updateVisuals();
}

// Moves anchors only. For n = 0.25 from right to left, the fill spans 0.75 to 1 and the handle
// sits at 0.75.
void Slider::updateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        if (reversed())
            (a == 0 ? mn.x : mn.y) = 1 - n;
        else
            (a == 0 ? mx.x : mx.y) = n;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float p = reversed() ? 1 - n : n;
        if (a == 0)
            handle->anchorMin.x = handle->anchorMax.x = p;
        else
            handle->anchorMin.y = handle->anchorMax.y = p;
    }
}

void Slider::updateFromPointer(const PointerEvent& e) {
    // The handle (or fill) moves within its parent: that rectangle is the track.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = dynamic_cast<RectTransform*>(h->parent());
    if (!track)
        if (RectTransform* f = fillRect.get()) track = dynamic_cast<RectTransform*>(f->parent());
    if (!track) track = object().rectTransform();
    if (!track) return;
    Vec2 local;
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(*track, e.position,
                                                                  ui::eventCameraOf(object()), local))
        return;
    const Rect r = track->rect();
    const int a = axis();
    const float len = a == 0 ? r.width : r.height;
    if (len <= 0) return;
    // The track's rectangle need not start at zero: with r.x = -100 and a width of 200, a local x
    // of -50 gives 0.25.
    float n = a == 0 ? (local.x - r.x) / len : (local.y - r.y) / len;
    n = clamp01(n);
    if (reversed()) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::onPress(PointerEvent& e) {
    Selectable::onPress(e);
    if (!isInteractable()) return;
    updateFromPointer(e);
}

void Slider::onDragBegin(PointerEvent&) {
    if (!isInteractable()) return;
    dragging_ = true;
    onDragStarted.invoke(value());
}

void Slider::onDragMove(PointerEvent& e) {
    if (!dragging_ || !isInteractable()) return;
    updateFromPointer(e);
}

// Does not ask isInteractable(), so a drag that began still reports its end when the slider is
// disabled midway.
void Slider::onDragEnd(PointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    onDragEnded.invoke(value());
}

// ---------------------------------------------------------------- registry

void Slider::bind() {
    Registry::add<Slider>("Slider", "Selectable")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction,
               {{"leftToRight", SliderDirection::LeftToRight},
                {"rightToLeft", SliderDirection::RightToLeft},
                {"bottomToTop", SliderDirection::BottomToTop},
                {"topToBottom", SliderDirection::TopToBottom}})
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("onDragStarted", &Slider::onDragStarted)
        .field("onDragEnded", &Slider::onDragEnded)
        .op("setValue", &Slider::setValue);
}

}  // namespace engine
