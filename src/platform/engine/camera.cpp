#include "platform/engine/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace engine {

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    const Screen& s = Engine::current().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip); }

Mat4 Camera::viewMatrix() const {
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::eyeViewMatrix(int eye) const {
    if (!stereo) return viewMatrix();
    // The world moves the other way: the left eye sees it shifted right.
    const float half = eyeSeparation * 0.5f;
    return Mat4::trs({eye == 0 ? half : -half, 0, 0}, Quat::identity(), Vec3::one()) * viewMatrix();
}

Mat4 Camera::eyeProjectionMatrix(float imageAspect) const {
    return Mat4::perspective(fieldOfView, imageAspect > 0 ? imageAspect : aspect(), nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    const Vec3 v = viewMatrix().transformPoint(world);
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    if (std::fabs(v.z) < 1e-9f) return {0.5f, 0.5f, 0};
    const float nx = v.x / (v.z * t * aspect());
    const float ny = v.y / (v.z * t);
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 vp = worldToViewportPoint(world);
    const Screen& s = Engine::current().screen();
    return {vp.x * static_cast<float>(s.width), vp.y * static_cast<float>(s.height), vp.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Screen& s = Engine::current().screen();
    const float nx = s.width > 0 ? screen.x / static_cast<float>(s.width) * 2 - 1 : 0;
    const float ny = s.height > 0 ? screen.y / static_cast<float>(s.height) * 2 - 1 : 0;
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const Vec3 local{nx * screen.z * t * aspect(), ny * screen.z * t, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 origin = transform().position();
    const Vec3 far = screenToWorldPoint({screen.x, screen.y, 1});
    return {origin, (far - origin).normalized()};
}

Camera* Camera::main() {
    Camera* firstEnabled = nullptr;
    for (Camera* c : SceneObject::findObjectsOfType<Camera>(false)) {
        if (!c->enabled()) continue;
        if (c->object().tag == "MainCamera") return c;
        if (!firstEnabled) firstEnabled = c;
    }
    return firstEnabled;
}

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
