/*
 * Casts a screen pixel onto a rectangle's plane and, the other way, projects world points to
 * pixels. The hit tests stack: the containment test asks for a local point, which asks for the
 * world hit, and a miss there comes back as false. The placement functions look up the outermost
 * enabled canvas and use its event camera. In the conversions, a null camera means world x and y
 * already are screen pixels.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* camera, Vec3& worldOut) {
    Vec3 origin{screen.x, screen.y, 0};
    Vec3 dir{0, 0, 1};
    if (camera) {
        const Ray ray = camera->screenPointToRay(screen);
        origin = ray.origin;
        dir = ray.direction.normalized();
    }
    const Vec3 normal = rect.rotation() * Vec3::forward();
    const float denom = Vec3::dot(dir, normal);
    // A ray nearly parallel to the plane would divide by almost zero below, so it counts as a miss
    // and worldOut keeps its old value.
    if (std::fabs(denom) < 1e-6f) return false;
    // For an overlay pixel (300, 200) and an unrotated rectangle at z = 5, t is 5 and the hit is
    // (300, 200, 5).
    const float t = Vec3::dot(rect.position() - origin, normal) / denom;
    // Behind the camera is not on screen; overlay geometry has no "behind".
    if (camera && t < 0) return false;
    worldOut = origin + dir * t;
    return true;
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* camera, Vec2& localOut) {
    Vec3 world;
    if (!screenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    localOut = rect.inverseTransformPoint(world).xy();
    return true;
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen,
                                                        const Camera* camera) {
    Vec2 local;
    return screenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().contains(local);
}

Vec2 RectTransformUtility::worldToScreenPoint(const Camera* camera, Vec3 world) {
    if (!camera) return world.xy();
    return camera->worldToScreenPoint(world).xy();
}

namespace ui {

namespace {
Canvas* rootCanvasOf(const SceneObject& object) {
    // The walk goes on past the first match, so an enabled canvas higher up replaces a nested one.
    Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}
}  // namespace

Camera* eventCameraOf(const SceneObject& object) {
    Canvas* c = rootCanvasOf(object);
    return c ? c->eventCamera() : nullptr;
}

std::optional<Rect> screenRectOf(SceneObject& object) {
    if (!object.activeInHierarchy() || object.destroyed()) return std::nullopt;
    RectTransform* rt = object.rectTransform();
    if (!rt) {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        const Vec3 p = cam->worldToScreenPoint(object.transform().position());
        if (p.z <= 0) return std::nullopt;
        return Rect{p.x, p.y, 0, 0};
    }
    Canvas* canvas = rootCanvasOf(object);
    if (canvas) canvas->refresh();
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    // Without this, a null camera would make the corners of a world canvas pass for screen pixels.
    if (canvas && !canvas->isScreenOverlay() && !cam) return std::nullopt;
    Vec3 corners[4];
    rt->worldCorners(corners);
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const Vec3& c : corners) {
        Vec2 s = c.xy();
        if (cam) {
            const Vec3 p = cam->worldToScreenPoint(c);
            // One corner level with or behind the camera rejects the whole rectangle, since its
            // projection would spoil the bounds.
            if (p.z <= 0) return std::nullopt;
            s = p.xy();
        }
        mn = {std::min(mn.x, s.x), std::min(mn.y, s.y)};
        mx = {std::max(mx.x, s.x), std::max(mx.y, s.y)};
    }
    return Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

std::optional<Vec2> screenCenterOf(SceneObject& object) {
    RectTransform* rt = object.rectTransform();
    // Runs first as the visibility check, and refreshes the canvas before its camera is read
    // below; its rectangle gives the answer only for objects without a RectTransform.
    auto r = screenRectOf(object);
    if (!r) return std::nullopt;
    if (!rt) return r->center();
    // Under perspective the middle of the projected bounds is not the
    // projection of the middle: aim at the rectangle's own centre.
    const Rect local = rt->rect();
    const Vec3 world = rt->transformPoint(Vec3{local.center(), 0});
    return RectTransformUtility::worldToScreenPoint(eventCameraOf(object), world);
}

}  // namespace ui
}  // namespace engine
