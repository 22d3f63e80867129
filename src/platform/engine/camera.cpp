/*
 * Turns a camera's pose, field of view and image size into matrices, and maps points between
 * world, viewport and screen. The image size gives the aspect, which feeds both the projection and
 * the point conversions, so the two agree. The view comes from position and rotation alone.
 * Per-camera stereo and the shared count of screen eyes are separate states: the first sizes a
 * camera's image, the second the screen's eye image.
 */
#include "platform/engine/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace engine {

namespace {
int screenEyeCount = 1;
}

int Camera::screenEyes() { return screenEyeCount; }
// Clamps to 1 or 2 (0 gives 1, 3 gives 2), so the division in eyeScreenSize never meets zero.
void Camera::setScreenEyes(int eyes) { screenEyeCount = eyes > 1 ? 2 : 1; }

Vec2 Camera::eyeScreenSize() {
    if (!Engine::exists()) return {1920, 1080};
    const Screen& s = Engine::current().screen();
    const int eyeWidth = s.width / screenEyeCount;  // whole pixels per eye
    return {static_cast<float>(eyeWidth), static_cast<float>(s.height)};
}

Vec2 Camera::imageSize() const {
    const Screen& s = Engine::current().screen();
    const int eyeWidth = s.width / eyeCount();  // whole pixels per eye
    return {static_cast<float>(eyeWidth), static_cast<float>(s.height)};
}

float Camera::aspect() const {
    // Zero or less means no explicit aspect. A 1920x1080 screen then gives 1.78, or 960/1080 =
    // 0.89 in stereo.
    if (aspect_ > 0) return aspect_;
    const Vec2 size = imageSize();
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip); }

Mat4 Camera::viewMatrix() const {
    // Unit scale keeps the object's own scale out of the view.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::eyeViewMatrix(int eye) const {
    if (!stereo) return viewMatrix();
    // The world moves the other way: the left eye sees it shifted right.
    const float half = eyeSeparation * 0.5f;
    // Multiplied on the left, the shift acts along the camera's own x axis, whatever its rotation:
    // a separation of 0.064 moves the eyes by 0.032 each way.
    return Mat4::trs({eye == 0 ? half : -half, 0, 0}, Quat::identity(), Vec3::one()) * viewMatrix();
}

Mat4 Camera::eyeProjectionMatrix(float imageAspect) const {
    return Mat4::perspective(fieldOfView, imageAspect > 0 ? imageAspect : aspect(), nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 v = viewMatrix().transformPoint(world);
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // A point in the camera's plane has no projection; the centre with depth 0 stands in for a
    // division by zero.
    if (std::fabs(v.z) < 1e-9f) return {0.5f, 0.5f, 0};
    // At 60 degrees t is about 0.577, so at depth 10 a point 5.77 up gives ny = 1, the top edge.
    // Behind the camera z is negative and x and y come out mirrored, so callers must check z.
    const float nx = v.x / (v.z * t * aspect());
    const float ny = v.y / (v.z * t);
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 vp = worldToViewportPoint(world);
    const Vec2 size = imageSize();
    return {vp.x * size.x, vp.y * size.y, vp.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Vec2 size = imageSize();
    const float nx = size.x > 0 ? screen.x / size.x * 2 - 1 : 0;
    const float ny = size.y > 0 ? screen.y / size.y * 2 - 1 : 0;
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Undoes worldToViewportPoint's division: screen.z is depth along the view, not distance from
    // the camera.
    const Vec3 local{nx * screen.z * t * aspect(), ny * screen.z * t, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 origin = transform().position();
    const Vec3 far = screenToWorldPoint({screen.x, screen.y, 1});
    return {origin, (far - origin).normalized()};
}

Camera* Camera::main() { return Engine::current().mainCamera(); }

Camera* Camera::first(bool includeInactive) { return SceneObject::findObjectOfType<Camera>(includeInactive); }

void Camera::bind() {
    Registry::add<Camera>("Camera", "Behaviour")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("stereo", &Camera::stereo);
}

}  // namespace engine
