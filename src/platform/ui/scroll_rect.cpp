#include "platform/ui/scroll_rect.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float& axisRef(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float axisOf(Vec2 v, int a) { return a == 0 ? v.x : v.y; }

// How far an elastic view lets the content go past its edge for a pull of
// `over`: less and less the further it is pulled.
float rubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return object().rectTransform();
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBoundsInView() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vec3 corners[4];
    c->worldCorners(corners);
    const Mat4 toView = v->worldToLocalMatrix();
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 mx{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const Vec3& w : corners) {
        const Vec2 p = toView.transformPoint(w).xy();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    Rect b{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
    // Content smaller than the view behaves as if it filled the view, placed
    // by its pivot, so a short list stays where its pivot puts it.
    const Rect vb = viewBounds();
    const Vec2 pivot = c->pivot;
    if (vb.width > b.width) {
        const float excess = vb.width - b.width;
        b.x -= excess * pivot.x;
        b.width = vb.width;
    }
    if (vb.height > b.height) {
        const float excess = vb.height - b.height;
        b.y -= excess * pivot.y;
        b.height = vb.height;
    }
    return b;
}

Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect cb = contentBoundsInView();
    const Rect vb = viewBounds();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        const float mn = axisOf(cb.min(), a) + axisOf(delta, a);
        const float mx = axisOf(cb.max(), a) + axisOf(delta, a);
        const float maxOffset = axisOf(vb.max(), a) - mx;
        const float minOffset = axisOf(vb.min(), a) - mn;
        if (minOffset < -0.001f)
            axisRef(offset, a) = minOffset;
        else if (maxOffset > 0.001f)
            axisRef(offset, a) = maxOffset;
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    const Vec2 n = normalizedPosition();
    if (horizontal) onHorizontalChanged.invoke(n.x);
    if (vertical) onVerticalChanged.invoke(n.y);
}

Vec2 ScrollRect::normalizedPosition() {
    const Rect cb = contentBoundsInView();
    const Rect vb = viewBounds();
    Vec2 out{};
    for (int a = 0; a < 2; ++a) {
        const float hidden = axisOf(cb.size(), a) - axisOf(vb.size(), a);
        const float shift = axisOf(vb.min(), a) - axisOf(cb.min(), a);
        axisRef(out, a) = hidden <= 0.001f ? (shift > 0.001f ? 1.0f : 0.0f) : shift / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setHorizontalNormalizedPosition(p.x);
    setVerticalNormalizedPosition(p.y);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) { setNormalizedAxis(0, x); }

void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedAxis(1, y); }

void ScrollRect::setNormalizedAxis(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect cb = contentBoundsInView();
    const Rect vb = viewBounds();
    const float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
    const float wantedMin = (axis == 0 ? vb.x : vb.y) - value * hidden;
    Vec2 pos = c->anchoredPosition;
    (axis == 0 ? pos.x : pos.y) += wantedMin - (axis == 0 ? cb.x : cb.y);
    // Setting a position by hand moves the content even along an axis the
    // visitor cannot scroll.
    bool& allowed = axis == 0 ? horizontal : vertical;
    const bool was = allowed;
    allowed = true;
    setContentAnchoredPosition(pos);
    allowed = was;
}

bool ScrollRect::pointerToView(Vec2 screen, Vec2& out) const {
    RectTransform* v = viewRect();
    return v && RectTransformUtility::screenPointToLocalPointInRectangle(*v, screen,
                                                                         ui::eventCameraOf(object()), out);
}

void ScrollRect::onPress(PointerEvent&) { velocity = {}; }

void ScrollRect::onDragBegin(PointerEvent& e) {
    if (!content || blocked) return;
    // From where the finger went down, so the content follows it exactly
    // (the drag threshold's worth of movement is not lost).
    if (!pointerToView(e.pressPosition, pointerStart_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::onDragMove(PointerEvent& e) {
    if (!dragging_ || !content || blocked) return;
    Vec2 local;
    if (!pointerToView(e.position, local)) return;
    Vec2 pos = contentStart_ + (local - pointerStart_);
    const Vec2 offset = calculateOffset(pos - content->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        const Rect vb = viewBounds();
        if (offset.x != 0) pos.x -= rubberDelta(offset.x, vb.width);
        if (offset.y != 0) pos.y -= rubberDelta(offset.y, vb.height);
    }
    setContentAnchoredPosition(pos);
}

void ScrollRect::onDragEnd(PointerEvent&) { dragging_ = false; }

ScrollRect::WheelMove ScrollRect::wheelMove(Vec2 steps) const {
    WheelMove m;
    RectTransform* c = content.get();
    if (!c || !std::isfinite(steps.x) || !std::isfinite(steps.y)) return m;
    // A view that scrolls one way only takes the wheel's stronger axis for its
    // own, so a plain wheel moves a carousel and a sideways swipe a list:
    // turning down (or swiping right) goes on to what comes next.
    if (vertical && !horizontal) {
        if (std::fabs(steps.x) > std::fabs(steps.y)) steps.y = -steps.x;
        steps.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(steps.y) > std::fabs(steps.x)) steps.x = -steps.y;
        steps.y = 0;
    } else if (!horizontal && !vertical) {
        return m;
    }
    // The view moves the way the wheel turns; the content the other way.
    Vec2 delta = steps * (-kScrollStep * scrollSensitivity);
    if (movementType != MovementType::Unrestricted) {
        // Held at the edges: a wheel has no finger to let go of, so nothing
        // would pull the content back from past them.
        const Rect cb = contentBoundsInView();
        const Rect vb = viewBounds();
        for (int a = 0; a < 2; ++a) {
            float& d = axisRef(delta, a);
            if (d == 0) continue;
            // How far the content may still go up (its bottom edge towards the
            // view's) and down (its top edge towards the view's).
            const float up = std::max(0.0f, axisOf(vb.min(), a) - axisOf(cb.min(), a));
            const float down = std::max(0.0f, axisOf(cb.max(), a) - axisOf(vb.max(), a));
            d = std::clamp(d, -down, up);
        }
        const Vec2 hidden = cb.size() - vb.size();
        m.scrollable = (steps.x != 0 && hidden.x > 0.001f) || (steps.y != 0 && hidden.y > 0.001f);
    } else {
        m.scrollable = steps != Vec2{};
    }
    m.delta = delta;
    return m;
}

bool ScrollRect::onScroll(PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return false;
    // Held by a zoom gesture or a finger: the wheel is this view's, and waits.
    if (blocked || dragging_) return true;
    const WheelMove m = wheelMove(e.scrollDelta);
    if (!m.scrollable) return false;
    velocity = {};
    if (m.delta != Vec2{}) setContentAnchoredPosition(c->anchoredPosition + m.delta);
    return true;
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity = {};
    hasPrev_ = false;
}

void ScrollRect::onLateFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (blocked || dt <= 0) {
        prevPosition_ = c->anchoredPosition;
        hasPrev_ = true;
        return;
    }
    const Vec2 offset = calculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity != Vec2{})) {
        Vec2 pos = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            float& v = axisRef(velocity, a);
            if (movementType == MovementType::Elastic && axisOf(offset, a) != 0) {
                float speed = v;
                axisRef(pos, a) = engine::smoothDamp(axisOf(pos, a), axisOf(pos, a) + axisOf(offset, a),
                                                     speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                v = speed;
            } else if (inertia) {
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                axisRef(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += calculateOffset(pos - c->anchoredPosition);
        setContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia && hasPrev_) {
        const Vec2 fresh = (c->anchoredPosition - prevPosition_) / dt;
        velocity = Vec2::lerp(velocity, fresh, std::min(1.0f, dt * 10));
    }
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
    // Coasting or springing back moves the content frame after frame.
    if (!dragging_ && (velocity != Vec2{} || calculateOffset({}) != Vec2{})) wake::requestFrame();
}

// ---------------------------------------------------------------- registry

void ScrollRect::bind() {
    Registry::add<ScrollRect>("ScrollRect", "Behaviour")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType,
               {{"unrestricted", MovementType::Unrestricted},
                {"elastic", MovementType::Elastic},
                {"clamped", MovementType::Clamped}})
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onHorizontalChanged", &ScrollRect::onHorizontalChanged)
        .field("onVerticalChanged", &ScrollRect::onVerticalChanged)
        .op("stopMovement", &ScrollRect::stopMovement)
        .op("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
        .op("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
}

}  // namespace engine
