#pragma once
// A perspective camera. The renderer draws the camera's sky material behind
// everything (six-sided skies and the period blend live in that material).

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Material;

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;         // cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    AssetRef<Material> skyMaterial;
    bool stereo = false;     // headset rendering: one image per eye

    // Width over height of the screen, unless set explicitly.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_ = 0; }

    Mat4 projectionMatrix() const;
    Mat4 viewMatrix() const;  // world → camera
    // Screen pixels (origin bottom-left, z = distance along the view) ↔ world.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

    // The first enabled camera of the scene, in creation order; null when none.
    static Camera* main();
    static Camera* first(bool includeInactive = false);

private:
    float aspect_ = 0;
};

}  // namespace engine
