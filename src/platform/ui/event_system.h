#pragma once
// Pointer input for the UI: one EventSystem per scene turns the touches and the
// mouse of each frame into taps, presses, releases, hover, drags and scrolls
// (the wheel, at the mouse position) sent to the handler interfaces of
// pointer_events.h, and answers UI ray casts.
//
// A ray cast looks at every active canvas: overlay canvases directly in screen
// pixels, camera and world canvases along the ray of their camera through the
// point. It returns every graphic under the point that is a raycast target,
// not cut away by a mask and not in a subtree whose canvas group lets rays
// pass, front-most first: overlay canvases before the others, higher sort
// orders first, nearer world canvases first, and within a canvas later
// drawing (later siblings, children over parents) first.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class SceneObject;

// The pointer event the event system is delivering at this moment, for code
// that must tell a person's own action from work the app does by itself: a
// handler, and whatever it calls, can ask which gesture the event belongs to
// and whose handlers receive it. Outside a delivery there is none.
struct PointerDispatch {
    enum class Kind { Press, Release, Tap, DragBegin, DragMove, DragEnd, Scroll, Enter, Leave };
    Kind kind = Kind::Tap;
    // One press of a pointer to its release: its press, drags, release and tap
    // carry the same number, and the next press gets a higher one. A wheel turn
    // and a hover change outside a press get numbers of their own. From 1.
    std::uint64_t gesture = 0;
    int fingerId = 0;
    Ref<SceneObject> target;  // the object whose handlers receive the event
};

class EventSystem : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    // Screen pixels a pointer must move before a press becomes a drag (and
    // stops counting as a tap).
    float dragThreshold = 10;
    // Seconds between two mouse clicks that count as a double tap.
    float multiTapTime = 0.3f;

    static Ref<EventSystem> current;

    void onCreate() override;
    void onDestroy() override;
    void onDisable() override;
    void onFrame() override;

    // Every UI element under a screen point, front-most first. Works with or
    // without an EventSystem in the scene.
    static std::vector<RaycastResult> raycastAll(Vec2 screenPoint);
    // The front-most element under the point (invalid result when none).
    static RaycastResult raycast(Vec2 screenPoint);
    // Whether the finger (or kMousePointerId) is down, this frame, over a UI
    // element. Answered from the current input, whatever the update order.
    static bool isPointerOverUI(int fingerId = kMousePointerId);
    // The pointer event being delivered now (the innermost one when a handler
    // makes the system deliver another); null outside a delivery.
    static const PointerDispatch* dispatching();

    SceneObject* selectedObject() const { return selected_.get(); }
    void setSelectedObject(SceneObject* object) { selected_ = object; }
    // The shared selection (null without an event system).
    static SceneObject* currentSelected();

    // Handler lookup: the nearest object from `object` up its parents that has
    // an enabled handler of type H; null when none.
    template <class H>
    static SceneObject* handlerObject(SceneObject* object);
    template <class H>
    static std::vector<H*> handlersOn(SceneObject* object);

    // Processes one pointer sample (what onFrame does for each touch): for
    // backends and tests that feed pointers without Input.
    enum class Phase { Down, Move, Up, Cancel };
    void processPointer(int fingerId, Vec2 position, Phase phase, int tapCount = 1);
    // Delivers one scroll (the frame's wheel steps, see PointerEvent::scrollDelta)
    // at a screen point, as onFrame does for the mouse wheel; returns the object
    // whose handler took it, null when none did.
    SceneObject* processScroll(Vec2 position, Vec2 delta);
    // The object whose scroll handler a scroll at this point would reach first
    // (null when none): lets a backend keep the wheel for the UI there.
    static SceneObject* scrollTargetAt(Vec2 screenPoint);

private:
    struct PointerState {
        PointerEvent event;
        Ref<SceneObject> hovered;    // object whose hover handlers were told "enter"
        Ref<SceneObject> tapTarget;  // object whose tap handlers a release here would reach
        bool eligibleForTap = true;
        bool down = false;
        std::uint64_t gesture = 0;  // of the press now held, or the last one
    };
    void setHover(PointerState& s, SceneObject* target);
    void press(PointerState& s);
    void release(PointerState& s, bool cancelled);
    void move(PointerState& s);
    void endAllPointers();
    void deliver(int fingerId, Vec2 position, Phase phase, int tapCount);
    std::map<int, PointerState> pointers_;
    // A handler may switch the event system off while it is delivering an
    // event; the pointers it is working on are ended once it is done.
    int dispatching_ = 0;
    bool endPending_ = false;
    Ref<SceneObject> selected_;
    double lastMouseClick_ = -1;
    Ref<SceneObject> lastMouseClickObject_;
    int mouseClicks_ = 0;
};

}  // namespace engine

#include "platform/engine/scene_object.h"

namespace engine {
template <class H>
std::vector<H*> EventSystem::handlersOn(SceneObject* object) {
    std::vector<H*> out;
    if (!object || !object->activeInHierarchy()) return out;
    for (auto& c : object->components()) {
        if (c->destroyed()) continue;
        auto* h = dynamic_cast<H*>(c.get());
        if (!h) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
        out.push_back(h);
    }
    return out;
}
template <class H>
SceneObject* EventSystem::handlerObject(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
        if (!handlersOn<H>(o).empty()) return o;
    return nullptr;
}
}  // namespace engine
