#pragma once
// Pointer events delivered by the EventSystem to the components of UI objects.
// A component receives an event by deriving from the handler interface; the
// event goes to the handlers of the front-most object under the pointer, or of
// its nearest ancestor that has one (only enabled behaviours on active objects
// take part). A scroll goes on up to the next ancestor with a scroll handler
// while the handlers it reaches decline it.

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class SceneObject;
class Canvas;
class Graphic;

// Finger id of the mouse pointer (left button) in events and isPointerOverUI.
constexpr int kMousePointerId = -1;

// One element under a screen point, as a UI ray cast returns it.
struct RaycastResult {
    Ref<SceneObject> object;  // the object of the graphic that was hit
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the root canvas that holds it
    Vec2 screenPosition{};
    Vec3 worldPosition{};
    float distance = 0;  // along the camera ray; 0 on overlay canvases
    int sortOrder = 0;   // of the canvas
    int depth = 0;       // drawing order inside its canvas (higher: in front)

    bool valid() const { return static_cast<bool>(object); }
};

struct PointerEvent {
    int fingerId = 0;      // touch finger id, or kMousePointerId
    Vec2 position{};       // screen pixels, origin bottom-left
    Vec2 delta{};          // movement since the previous event of this pointer
    Vec2 pressPosition{};  // where the pointer went down
    int tapCount = 1;
    bool dragging = false;           // moved beyond the drag threshold since it went down
    Ref<SceneObject> pressedObject;  // the object whose press handler took the press
    Ref<SceneObject> rawPressed;     // the front-most object under the press point
    Ref<SceneObject> dragObject;     // the object whose drag handler follows the pointer
    RaycastResult currentRaycast;    // what is under the pointer now
    RaycastResult pressRaycast;      // what was under it when it went down
    // Scroll events: wheel steps (notches; a touchpad gives fractions) since
    // the last frame, y positive when the wheel turns away from the visitor
    // (towards the top of a page), x positive to the right.
    Vec2 scrollDelta{};
    // A handler may set this to stop the event from reaching other handlers of
    // the same object.
    bool used = false;
};

class TapHandler {
public:
    virtual ~TapHandler() = default;
    // Pointer went down and up on this object without dragging.
    virtual void onTap(PointerEvent& e) = 0;
};

class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void onPress(PointerEvent& e) = 0;
};

class ReleaseHandler {
public:
    virtual ~ReleaseHandler() = default;
    // Sent to the object that took the press, wherever the pointer is let go.
    virtual void onRelease(PointerEvent& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDragBegin(PointerEvent&) {}
    virtual void onDragMove(PointerEvent&) {}
    virtual void onDragEnd(PointerEvent&) {}
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    // The mouse wheel (or a touchpad's two-finger scroll) over this object or
    // one of its children. Returns whether it took the scroll; one that did
    // not (a list with nothing to scroll that way) lets it go on to the next
    // scroll handler up the parents.
    virtual bool onScroll(PointerEvent& e) = 0;
};

class HoverHandler {
public:
    virtual ~HoverHandler() = default;
    virtual void onPointerEnter(PointerEvent&) {}
    virtual void onPointerLeave(PointerEvent&) {}
};

}  // namespace engine
