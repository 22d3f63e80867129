/*
 * Zooms a scroll view's content around a point on the screen. Gestures only set currentZoom, the
 * target: onFrame() reads the pinch and onScroll() the wheel, and both first call pivotTo() so
 * that scaling keeps the chosen point in place. onFrame() then moves the content's real scale
 * towards the target, frame by frame.
 */
#include "media/pinch_zoom_scroll_view.h"

#include "platform/engine/input.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

namespace {

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void PinchZoomScrollView::onCreate() {
    // Starting from the content's own scale leaves onFrame() no gap to close, unless that scale
    // lies outside the limits.
    if (engine::RectTransform* c = content.get())
        currentZoom = std::clamp(c->localScale().x, minZoom, maxZoom);
}

// minZoom must not exceed maxZoom, as std::clamp requires.
void PinchZoomScrollView::setZoom(float zoom) { currentZoom = std::clamp(zoom, minZoom, maxZoom); }

void PinchZoomScrollView::pivotTo(engine::Vec2 screen) {
    engine::RectTransform* c = content.get();
    if (!c) return;
    engine::Vec2 local;
    if (!engine::RectTransformUtility::screenPointToLocalPointInRectangle(
            *c, screen, engine::ui::eventCameraOf(object()), local))
        return;
    const engine::Rect r = c->rect();
    if (r.width <= 0 || r.height <= 0) return;
    // The local point relative to the lower-left corner, as a pivot.
    const engine::Vec2 pivot{(local.x - r.x) / r.width, (local.y - r.y) / r.height};
    // Moving the pivot alone would make the content jump, so its position takes the opposite
    // shift. With a width of 400 at scale 2, a pivot going from 0.5 to 0.75 needs 0.25 * 400 * 2 =
    // 200 units.
    const engine::Vec2 shift{(pivot.x - c->pivot.x) * r.width * c->localScale().x,
                             (pivot.y - c->pivot.y) * r.height * c->localScale().y};
    c->pivot = pivot;
    c->anchoredPosition = {c->anchoredPosition.x + shift.x, c->anchoredPosition.y + shift.y};
    startCenterInContent_ = local;
}

void PinchZoomScrollView::onFrame() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (touches.size() == 2) {
        const float d = distance(touches[0].position, touches[1].position);
        if (!pinching_) {
            pinching_ = true;
            blockPan_ = true;
            startDistance_ = d;
            startZoom_ = currentZoom;
            startCenter_ = {(touches[0].position.x + touches[1].position.x) / 2,
                            (touches[0].position.y + touches[1].position.y) / 2};
            pivotTo(startCenter_);
            stopMovement();
        } else if (startDistance_ > 0) {
            // Measured from the start of the pinch, so errors don't add up: from zoom 1.5, fingers
            // going from 200 to 300 apart give 2.25.
            setZoom(startZoom_ * d / startDistance_);
        }
    } else {
        pinching_ = false;
        // One finger left over from a pinch must not start dragging the content.
        if (touches.empty()) blockPan_ = false;
    }
    blocked = pinching_ || blockPan_;

    engine::RectTransform* c = content.get();
    if (!c) return;
    const float scaleNow = c->localScale().x;
    if (std::abs(scaleNow - currentZoom) > 0.001f) {
        // Capped at 1 so that a long frame lands on the target and doesn't overshoot: at speed 10,
        // a 0.2 s frame would give 2.
        const float step = std::min(1.0f, zoomLerpSpeed * engine::Time::deltaTime());
        const float s = scaleNow + (currentZoom - scaleNow) * step;
        c->setLocalScale({s, s, 1});
        engine::wake::requestFrame();
    }
}

bool PinchZoomScrollView::onScroll(engine::PointerEvent& e) {
    if (e.scrollDelta.y == 0) return false;
    pivotTo(e.position);
    // Relative to the current target: with sensitivity 1, a delta of 0.5 takes zoom 1 to 1.5.
    setZoom(currentZoom * (1 + e.scrollDelta.y * mouseWheelSensitivity));
    engine::wake::requestFrame();
    return true;
}

void PinchZoomScrollView::bind() {
    engine::Registry::add<PinchZoomScrollView>("PinchZoomScrollView", "ScrollRect")
        .field("minZoom", &PinchZoomScrollView::minZoom)
        .field("maxZoom", &PinchZoomScrollView::maxZoom)
        .field("zoomLerpSpeed", &PinchZoomScrollView::zoomLerpSpeed)
        .field("mouseWheelSensitivity", &PinchZoomScrollView::mouseWheelSensitivity)
        .field("currentZoom", &PinchZoomScrollView::currentZoom);
}
