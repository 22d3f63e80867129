/*
 * Turns touches, the mouse and its wheel into press, drag, tap, hover and scroll calls on UI
 * handlers. Each frame onFrame translates input into phases; deliver ray casts the position,
 * updates the state kept per finger, and passes it to setHover, press, move or release, which call
 * handlers through dispatch. Ray casts gather hits from each root canvas with collect and order
 * them with frontFirst. Handlers may disable the system while they run, so dispatching_ counts
 * open deliveries and the clean-up of held pointers waits until it is back at zero.
 */
#include "platform/ui/event_system.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The one system that handles input. The first created takes the place, and when it is destroyed
// another can claim it in its next onFrame.
Ref<EventSystem> EventSystem::current;

namespace {

// A ray cast result with the extra sort keys that frontFirst needs and callers do not get.
struct Hit {
    RaycastResult result;
    int canvasIndex = 0;
    bool overlay = true;
};

// With several raycasters on the canvas, one enabled is enough.
bool raycasterAllows(const Canvas& canvas) {
    auto raycasters = canvas.object().getComponents<GraphicRaycaster>();
    if (raycasters.empty()) return true;
    for (auto* r : raycasters)
        if (r->enabled()) return true;
    return false;
}

// The hit point of the screen point on the plane of `rt`, in its local
// coordinates; false when the ray misses the plane or meets it behind the camera.
bool localHit(const RectTransform& rt, Vec2 screen, const Camera* cam, Vec2& local, Vec3* world = nullptr) {
    Vec3 w;
    if (!RectTransformUtility::screenPointToWorldPointInRectangle(rt, screen, cam, w)) return false;
    local = rt.inverseTransformPoint(w).xy();
    if (world) *world = w;
    return true;
}

// Masks between the graphic and its canvas cut away what lies outside them.
bool insideMasks(const SceneObject& object, const SceneObject& canvasObject, Vec2 screen, const Camera* cam) {
    // The walk starts at the graphic's own object and ends after the canvas object, so masks on
    // both of these count. A nested canvas on the way does not stop it, since collect passes the
    // root canvas.
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const RectTransform* rt = o->rectTransform();
        if (rt) {
            for (auto* m : o->getComponents<Mask>()) {
                if (!m->enabled()) continue;
                Vec2 local;
                if (!localHit(*rt, screen, cam, local) || !rt->rect().contains(local)) return false;
            }
            for (auto* m : o->getComponents<RectMask2D>()) {
                if (!m->enabled()) continue;
                Vec2 local;
                if (!localHit(*rt, screen, cam, local)) return false;
                // Padding moves each edge inwards: x 0 and width 100 with 10 on the left and 20 on
                // the right leave x 10 and width 70. Negative padding lets hits land outside the
                // rectangle.
                Rect r = rt->rect();
                r.x += m->paddingLeft;
                r.y += m->paddingBottom;
                r.width -= m->paddingLeft + m->paddingRight;
                r.height -= m->paddingBottom + m->paddingTop;
                if (!r.contains(local)) return false;
            }
        }
        if (o == &canvasObject) break;
    }
    return true;
}

// Visits parents before children, and siblings in order. The depth counter is shared by the whole
// canvas, so a later object has a higher number and lies in front; objects without a graphic use
// up a number too. An inactive object ends the walk for its subtree.
void collect(SceneObject& o, Canvas& canvas, int canvasIndex, const Camera* cam, Vec2 screen, int& depth,
             std::vector<Hit>& out) {
    if (!o.activeInHierarchy()) return;
    const int d = depth++;
    for (auto& comp : o.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || comp->destroyed()) continue;
        if (!g->enabled() || !g->raycastTarget) continue;
        const RectTransform* rt = o.rectTransform();
        if (!rt) continue;
        Vec2 local;
        Vec3 world;
        if (!localHit(*rt, screen, cam, local, &world)) continue;
        if (!g->containsLocalPoint(local)) continue;
        if (cam) {
            // Elements seen from behind do not take hits.
            auto* gr = canvas.object().getComponent<GraphicRaycaster>();
            const bool ignoreReversed = !gr || gr->ignoreReversedGraphics;
            // Facing the same way as the camera gives a dot product of 1, turned half round gives
            // -1. Edge-on gives 0 and is rejected as well.
            if (ignoreReversed &&
                Vec3::dot(cam->transform().forward(), rt->rotation() * Vec3::forward()) <= 0)
                continue;
        }
        if (!CanvasGroup::groupsAllowRaycast(o)) continue;
        if (!insideMasks(o, canvas.object(), screen, cam)) continue;
        Hit h;
        h.result.object = &o;
        h.result.graphic = g;
        h.result.canvas = &canvas;
        h.result.screenPosition = screen;
        h.result.worldPosition = world;
        h.result.distance = cam ? Vec3::distance(cam->transform().position(), world) : 0;
        // The nearest enabled canvas, counted from the object itself, supplies the sort order, so
        // a nested canvas that overrides sorting can rise above the rest of its root.
        Canvas* own = nullptr;
        for (SceneObject* p = &o; p && !own; p = p->parent())
            if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) own = c;
        h.result.sortOrder = own ? own->effectiveSortOrder() : canvas.sortOrder;
        h.result.depth = d;
        h.canvasIndex = canvasIndex;
        h.overlay = !cam;
        out.push_back(h);
    }
    for (auto& ch : o.children()) collect(*ch, canvas, canvasIndex, cam, screen, depth, out);
}

// True when a lies in front of b. Overlay hits come first whatever their order, then higher sort
// orders. Between two camera canvases of equal order the nearer hit wins, so distance 4 beats 9;
// inside one canvas distance is ignored and the greater depth wins.
bool frontFirst(const Hit& a, const Hit& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.result.sortOrder != b.result.sortOrder) return a.result.sortOrder > b.result.sortOrder;
    if (a.canvasIndex != b.canvasIndex) {
        if (!a.overlay && a.result.distance != b.result.distance)
            return a.result.distance < b.result.distance;
        return a.canvasIndex > b.canvasIndex;  // drawn later
    }
    return a.result.depth > b.result.depth;
}

// Points into the innermost DispatchScope on the stack and is null when no handler is being
// called.
const PointerDispatch* currentDispatch = nullptr;
// Source of the numbers that tie events of one gesture together. The first one handed out is 1.
std::uint64_t lastGesture = 0;

std::uint64_t nextGesture() { return ++lastGesture; }

// Makes one delivery the current one while it runs; a delivery a handler
// causes inside it is current until it returns.
class DispatchScope {
public:
    // Remembers the delivery that was current, so nested scopes form a chain that unwinds in
    // reverse order.
    DispatchScope(PointerDispatch::Kind kind, std::uint64_t gesture, int fingerId, SceneObject* target)
        : outer_(currentDispatch) {
        now_.kind = kind;
        now_.gesture = gesture;
        now_.fingerId = fingerId;
        now_.target = target;
        currentDispatch = &now_;
    }
    // Runs on leaving the block in whatever way, so the pointer does not outlive the record it
    // refers to.
    ~DispatchScope() { currentDispatch = outer_; }
    // A copy would restore the outer delivery a second time, while the current pointer still
    // referred to the first object's record.
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    PointerDispatch now_;
    const PointerDispatch* outer_;
};

// Calls fn on every enabled handler H on `object`, skipping any destroyed by
// an earlier handler of the same event; while they run, the event is the one
// being delivered.
template <class H, class F>
void dispatch(SceneObject* object, PointerEvent& e, PointerDispatch::Kind kind, std::uint64_t gesture, F fn) {
    if (!object) return;
    // Targets are gathered before any handler runs, because a handler may add or remove components
    // and upset a walk over the live list. The Ref is kept beside the handler pointer since the
    // plain pointer cannot tell that its component is gone.
    std::vector<std::pair<Ref<Component>, H*>> targets;
    for (auto& c : object->components()) {
        if (c->destroyed()) continue;
        auto* h = dynamic_cast<H*>(c.get());
        if (!h) continue;
        // Only behaviours can be switched off; other components take part regardless. The test is
        // made once, so a handler disabled by an earlier one in the same event is still called.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        targets.emplace_back(Ref<Component>(c.get()), h);
    }
    // Cleared so that a mark left by the previous event does not silence this one. A handler that
    // sets it stops the remaining handlers on this object.
    e.used = false;
    if (targets.empty()) return;
    const DispatchScope scope(kind, gesture, e.fingerId, object);
    for (auto& [ref, h] : targets) {
        if (e.used) break;
        if (ref && !ref->destroyed()) fn(*h);
    }
}

}  // namespace

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screen) {
    std::vector<RaycastResult> results;
    if (!Engine::exists()) return results;
    // In stereo both eyes show the same UI: a point in the right eye's image
    // is the same point of the left one.
    if (Camera::screenEyes() > 1) {
        const float eyeWidth = Camera::eyeScreenSize().x;
        // With an eye 1000 pixels wide, x = 1300 becomes 300.
        if (eyeWidth > 0 && screen.x >= eyeWidth) screen.x -= eyeWidth;
    }
    std::vector<Hit> hits;
    int index = 0;
    for (Canvas* c : SceneObject::findObjectsOfType<Canvas>()) {
        if (!c->enabled() || !c->isRootCanvas()) continue;
        // Counted before the raycaster test, so the index follows the order in which root canvases
        // were found, whether or not they take hits.
        const int canvasIndex = index++;
        if (!raycasterAllows(*c)) continue;
        // Brings size, scale and layout up to date before any rectangle is read, at most once per
        // frame.
        c->refreshOncePerFrame();
        const Camera* cam = c->eventCamera();
        // A world canvas has no ray to test when neither its own camera nor a main camera exists.
        if (!c->isScreenOverlay() && !cam) continue;
        int depth = 0;
        collect(c->object(), *c, canvasIndex, cam, screen, depth, hits);
    }
    // Stability matters for ties: two graphics on one object share a depth, and the one listed
    // first stays first.
    std::stable_sort(hits.begin(), hits.end(), frontFirst);
    results.reserve(hits.size());
    for (auto& h : hits) results.push_back(h.result);
    return results;
}

RaycastResult EventSystem::raycast(Vec2 screen) {
    auto all = raycastAll(screen);
    return all.empty() ? RaycastResult{} : all.front();
}

// Casts a new ray at the pointer's present position instead of using the stored hover. A finger
// that is not among the current touches gives false.
bool EventSystem::isPointerOverUI(int fingerId) {
    if (!Engine::exists()) return false;
    if (fingerId == kMousePointerId) {
        const MouseState& m = Input::mouse();
        return m.present && raycast(m.position).valid();
    }
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return raycast(t.position).valid();
    return false;
}

const PointerDispatch* EventSystem::dispatching() { return currentDispatch; }

SceneObject* EventSystem::currentSelected() {
    EventSystem* es = current.get();
    return es ? es->selectedObject() : nullptr;
}

void EventSystem::onCreate() {
    if (!current) current = this;
}

void EventSystem::onDestroy() {
    if (current.get() == this) current = nullptr;
}

void EventSystem::onDisable() {
    // A delivery further up the stack still holds a reference into pointers_, so clearing the map
    // here would leave it dangling. The flag makes processPointer or processScroll do the clean-up
    // once the outermost delivery is over.
    if (dispatching_ > 0) {
        endPending_ = true;
        return;
    }
    endAllPointers();
}

void EventSystem::endAllPointers() {
    // Pointers held while the system goes away end as cancelled, so handlers
    // see the end of their drags.
    endPending_ = false;
    // Handlers called below see an empty map, and whatever they do to it cannot disturb this loop.
    // The clear is needed because a moved-from map has no guaranteed content.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    // Keeps a handler that disables the system from starting this clean-up again inside itself.
    ++dispatching_;
    for (auto& [id, s] : pointers) {
        // The order matches a normal lift: release and drag end first, then the hover leaves.
        // Being cancelled, it gives no tap.
        if (s.down) release(s, true);
        setHover(s, nullptr);
    }
    --dispatching_;
}

void EventSystem::onFrame() {
    if (!current) current = this;
    // A second system (a scene's own beside one kept across loads) stays
    // idle: two would deliver every tap twice.
    if (current.get() != this) return;
    const auto touches = Input::touches();  // a handler may change input
    for (const Touch& t : touches) {
        if (!isActiveAndEnabled()) return;  // a handler switched the system off
        switch (t.phase) {
            case TouchPhase::Began:
                processPointer(t.fingerId, t.position, Phase::Down, t.tapCount);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger first seen in the middle of its touch, for example because the system
                // was just enabled, is pressed now. The count test comes first so that the lookup
                // does not create an entry.
                if (!pointers_.count(t.fingerId) || !pointers_[t.fingerId].down)
                    processPointer(t.fingerId, t.position, Phase::Down, t.tapCount);
                else
                    processPointer(t.fingerId, t.position, Phase::Move, t.tapCount);
                break;
            case TouchPhase::Ended:
                // A touch that starts and ends between two frames may show only its end; pressing
                // it first still yields the press, release and tap.
                if (!pointers_.count(t.fingerId))
                    processPointer(t.fingerId, t.position, Phase::Down, t.tapCount);
                processPointer(t.fingerId, t.position, Phase::Up, t.tapCount);
                break;
            case TouchPhase::Canceled:
                processPointer(t.fingerId, t.position, Phase::Cancel, t.tapCount);
                break;
        }
    }
    // Fingers that vanished without an end phase are cancelled.
    std::vector<int> gone;
    // Ids are collected first, since cancelling a pointer erases its entry and would break a loop
    // over the map. The mouse is left out because it does not appear among the touches.
    for (auto& [id, s] : pointers_) {
        if (id == kMousePointerId) continue;
        bool present = false;
        for (const Touch& t : touches) present = present || t.fingerId == id;
        if (!present) gone.push_back(id);
    }
    for (int id : gone) processPointer(id, pointers_[id].event.position, Phase::Cancel);

    const MouseState& m = Input::mouse();
    // The mouse acts as a pointer only while no finger is reported, so the two do not press in the
    // same frame.
    if (m.present && touches.empty() && isActiveAndEnabled()) {
        if (m.pressedThisFrame[0]) {
            const double now = Time::unscaledTime();
            const RaycastResult hit = raycast(m.position);
            // Each press is compared with the one before it, not with the first of the series.
            // With multiTapTime at 0.3, presses at 1.0, 1.2 and 1.4 on one object count 1, 2, 3,
            // and one at 2.0 starts again at 1. A negative lastMouseClick_ means there was no
            // press yet.
            const bool again = lastMouseClick_ >= 0 && now - lastMouseClick_ <= multiTapTime &&
                               lastMouseClickObject_.get() == hit.object.get();
            mouseClicks_ = again ? mouseClicks_ + 1 : 1;
            lastMouseClick_ = now;
            lastMouseClickObject_ = hit.object;
            processPointer(kMousePointerId, m.position, Phase::Down, mouseClicks_);
        } else {
            // Sent with the button up as well, since hovering depends on it. Before the first
            // click the count is reported as 1.
            processPointer(kMousePointerId, m.position, Phase::Move, mouseClicks_ > 0 ? mouseClicks_ : 1);
        }
        // Not an alternative to the branches above: a press and release within one frame must give
        // Down and then Up.
        if (m.releasedThisFrame[0]) processPointer(kMousePointerId, m.position, Phase::Up, mouseClicks_);
    }
    // The wheel scrolls whatever is under the mouse, fingers on the screen or not.
    if ((m.scroll.x != 0 || m.scroll.y != 0) && isActiveAndEnabled()) processScroll(m.position, m.scroll);
}

SceneObject* EventSystem::scrollTargetAt(Vec2 screen) {
    return handlerObject<ScrollHandler>(raycast(screen).object.get());
}

// Returns the object whose handler took the scroll, or null when none did.
SceneObject* EventSystem::processScroll(Vec2 position, Vec2 delta) {
    // A NaN or infinite delta is dropped before it can reach a handler's arithmetic.
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return nullptr;
    PointerEvent e;
    e.fingerId = kMousePointerId;
    e.position = position;
    e.pressPosition = position;
    e.scrollDelta = delta;
    e.currentRaycast = raycast(position);
    const std::uint64_t gesture = nextGesture();
    ++dispatching_;
    SceneObject* taker = nullptr;
    // Up the parents, handler object by handler object, until one takes it.
    for (SceneObject* o = handlerObject<ScrollHandler>(e.currentRaycast.object.get()); o;) {
        // Held as a Ref because a handler may destroy the object, after which the plain pointer
        // must not be used.
        Ref<SceneObject> here(o);
        bool taken = false;
        dispatch<ScrollHandler>(o, e, PointerDispatch::Kind::Scroll, gesture, [&](ScrollHandler& h) {
            // Returning false offers the event to the next handler on this object and then to
            // those further up; true ends both searches.
            if (h.onScroll(e)) {
                taken = true;
                e.used = true;
            }
        });
        if (taken) {
            taker = here.get();
            break;
        }
        // A handler may have destroyed the object (or its parents) meanwhile.
        o = here && !here->destroyed() ? handlerObject<ScrollHandler>(here->parent()) : nullptr;
    }
    --dispatching_;
    // Carries out a disable that a scroll handler asked for, unless this scroll itself runs inside
    // another delivery.
    if (endPending_ && dispatching_ == 0) endAllPointers();
    return taker;
}

// Wraps deliver so that its reference into pointers_ stays good while handlers run. A disable made
// meanwhile takes effect here, after the outermost call.
void EventSystem::processPointer(int fingerId, Vec2 position, Phase phase, int tapCount) {
    ++dispatching_;
    deliver(fingerId, position, phase, tapCount);
    --dispatching_;
    if (endPending_ && dispatching_ == 0) endAllPointers();
}

void EventSystem::deliver(int fingerId, Vec2 position, Phase phase, int tapCount) {
    // Must be read before the next line, which creates the entry.
    const bool isNew = !pointers_.count(fingerId);
    PointerState& s = pointers_[fingerId];
    PointerEvent& e = s.event;
    e.fingerId = fingerId;
    // A move from (100, 50) to (104, 50) gives (4, 0). New pointers and presses get zero, so the
    // jump from an earlier position does not pass for movement.
    e.delta = isNew || phase == Phase::Down ? Vec2{} : position - e.position;
    e.position = position;
    e.tapCount = tapCount;
    e.used = false;
    e.currentRaycast = raycast(position);
    switch (phase) {
        case Phase::Down:
            // A second Down without an Up in between counts as a move; pressing again would drop
            // the first press without its release.
            if (s.down) {
                move(s);
                break;
            }
            // Hover comes before the press, so a handler is entered before it is pressed.
            setHover(s, e.currentRaycast.object.get());
            press(s);
            break;
        case Phase::Move:
            setHover(s, e.currentRaycast.object.get());
            if (s.down) move(s);
            break;
        case Phase::Up:
        case Phase::Cancel:
            if (s.down) release(s, phase == Phase::Cancel);
            // A lifted finger is nowhere, so its hover ends and its state goes; the mouse stays
            // where it is and keeps both. The reference s is dead after the erase.
            if (fingerId != kMousePointerId) {
                setHover(s, nullptr);
                pointers_.erase(fingerId);
            }
            break;
    }
}

void EventSystem::setHover(PointerState& s, SceneObject* target) {
    // Compares handler objects, not the graphics hit, so moving between two graphics served by the
    // same handler causes neither a leave nor an enter.
    SceneObject* next = handlerObject<HoverHandler>(target);
    SceneObject* prev = s.hovered.get();
    if (next == prev) return;
    s.hovered = next;
    // During a press the hover change belongs to that gesture. Otherwise the leave and the enter
    // share one new number, and so does the leave after a lift, as release has already cleared
    // down.
    const std::uint64_t gesture = s.down ? s.gesture : nextGesture();
    dispatch<HoverHandler>(prev, s.event, PointerDispatch::Kind::Leave, gesture,
                           [&](HoverHandler& h) { h.onPointerLeave(s.event); });
    dispatch<HoverHandler>(next, s.event, PointerDispatch::Kind::Enter, gesture,
                           [&](HoverHandler& h) { h.onPointerEnter(s.event); });
}

// Records what lay under the pointer before any handler runs, because move and release work from
// the press and not from where the pointer is later.
void EventSystem::press(PointerState& s) {
    PointerEvent& e = s.event;
    SceneObject* target = e.currentRaycast.object.get();
    e.pressPosition = e.position;
    e.pressRaycast = e.currentRaycast;
    e.rawPressed = target;
    e.dragging = false;
    s.down = true;
    // Holds until a drag begins. Movement alone does not end it, so without a drag object a tap
    // survives any distance.
    s.eligibleForTap = true;
    s.gesture = nextGesture();

    // Pressing anything but the selected control (or empty screen) clears the
    // selection; a selectable that takes the press selects itself.
    if (handlerObject<Selectable>(target) != selected_.get()) selected_ = nullptr;

    SceneObject* pressObject = handlerObject<PressHandler>(target);
    s.tapTarget = handlerObject<TapHandler>(target);
    // Where nothing handles presses, the tap target stands in as the pressed object, though no
    // press is sent to it.
    e.pressedObject = pressObject ? pressObject : s.tapTarget.get();
    e.dragObject = handlerObject<DragHandler>(target);
    dispatch<PressHandler>(pressObject, e, PointerDispatch::Kind::Press, s.gesture,
                           [&](PressHandler& h) { h.onPress(e); });
}

void EventSystem::move(PointerState& s) {
    PointerEvent& e = s.event;
    SceneObject* dragObject = e.dragObject.get();
    // Measured from the press point, so slow movement adds up. With a threshold of 10, going from
    // (0, 0) to (6, 8) is exactly 10 and starts the drag.
    if (!e.dragging && dragObject && Vec2::distance(e.position, e.pressPosition) >= dragThreshold) {
        e.dragging = true;
        s.eligibleForTap = false;
        dispatch<DragHandler>(dragObject, e, PointerDispatch::Kind::DragBegin, s.gesture,
                              [&](DragHandler& h) { h.onDragBegin(e); });
    }
    // Also runs in the call that began the drag, so that step's movement is not lost. The drag
    // object is read again because the begin handlers had the event and may have changed or
    // destroyed it.
    if (e.dragging && (e.delta.x != 0 || e.delta.y != 0))
        dispatch<DragHandler>(e.dragObject.get(), e, PointerDispatch::Kind::DragMove, s.gesture,
                              [&](DragHandler& h) { h.onDragMove(e); });
}

// Sends release, then tap, then drag end. A cancelled pointer skips only the tap, so each drag
// that began is still told of its end.
void EventSystem::release(PointerState& s, bool cancelled) {
    PointerEvent& e = s.event;
    s.down = false;
    // Goes to the handler of the object first pressed, even when the pointer has since left it.
    dispatch<ReleaseHandler>(handlerObject<ReleaseHandler>(e.rawPressed.get()), e,
                             PointerDispatch::Kind::Release, s.gesture,
                             [&](ReleaseHandler& h) { h.onRelease(e); });
    SceneObject* tapTarget = s.tapTarget.get();
    // A tap needs the same tap handler under the pointer at press and at lift. Pressing a button's
    // label and lifting over its icon counts when both lead to the button; lifting beside it does
    // not.
    if (!cancelled && s.eligibleForTap && tapTarget &&
        handlerObject<TapHandler>(e.currentRaycast.object.get()) == tapTarget)
        dispatch<TapHandler>(tapTarget, e, PointerDispatch::Kind::Tap, s.gesture,
                             [&](TapHandler& h) { h.onTap(e); });
    if (e.dragging) {
        dispatch<DragHandler>(e.dragObject.get(), e, PointerDispatch::Kind::DragEnd, s.gesture,
                              [&](DragHandler& h) { h.onDragEnd(e); });
        // Cleared after the call, so handlers of the drag's end still see the event as dragging.
        e.dragging = false;
    }
    s.tapTarget = nullptr;
}

// ---------------------------------------------------------------- registry

namespace {

// A scene whose controls no event system serves loses every tap on them: one
// warning as it loads, naming the first control. An event system kept from an
// earlier scene serves this one too.
void checkControlsHaveEventSystem(const std::vector<SceneObject*>& roots, ReadResult& read) {
    // Keeps the control itself, not just a flag, because the warning names its path.
    const Selectable* control = nullptr;
    for (const SceneObject* root : roots)
        if ((control = root->getComponentInChildren<Selectable>(true))) break;
    if (!control || SceneObject::findObjectOfType<EventSystem>(true)) return;
    read.warning(0, "this scene has buttons but no EventSystem: taps on them are lost (the first one is '" +
                        control->object().path() + "')");
}

}  // namespace

void EventSystem::bind() {
    Registry::add<EventSystem>("EventSystem", "Behaviour")
        .field("dragThreshold", &EventSystem::dragThreshold)
        .field("multiTapTime", &EventSystem::multiTapTime);
    // A local static is initialised once, so the scene check is added a single time however often
    // bind runs.
    static const bool checked = [] {
        Engine::addSceneCheck(checkControlsHaveEventSystem);
        return true;
    }();
    (void)checked;
}

}  // namespace engine
