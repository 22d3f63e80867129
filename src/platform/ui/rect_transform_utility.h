#pragma once
// Conversions between screen pixels and UI rectangles, on any kind of canvas.

#include "platform/engine/math.h"

#include <optional>

namespace engine {

class Camera;
class RectTransform;
class SceneObject;

class RectTransformUtility {
public:
    // The point of the rectangle's plane under a screen point, in the
    // rectangle's local coordinates. `camera` null: screen-overlay geometry
    // (world = screen pixels). False when the ray misses the plane.
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                   const Camera* camera, Vec2& localOut);
    static bool screenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                   const Camera* camera, Vec3& worldOut);
    static bool rectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen,
                                             const Camera* camera = nullptr);
    static Vec2 worldToScreenPoint(const Camera* camera, Vec3 world);
};

namespace ui {
// The camera that shows `object`'s canvas (null on overlay canvases and for
// objects outside any canvas).
Camera* eventCameraOf(const SceneObject& object);
// The screen rectangle covered by a UI object (its four world corners seen on
// screen); for an object without a rectangle, a zero-size rectangle at its
// position seen by the main camera. Nothing when it cannot be seen (inactive,
// behind the camera, on a world canvas without a camera).
std::optional<Rect> screenRectOf(SceneObject& object);
// The screen point of the centre of its rectangle (what a scripted tap aims
// at); nothing when the object cannot be placed on screen.
std::optional<Vec2> screenCenterOf(SceneObject& object);
}  // namespace ui

}  // namespace engine
