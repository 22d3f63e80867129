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
    // Its fields and operations in the registry (registerEngineTypes calls it).
    static void bind();
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;  // cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    AssetRef<Material> skyMaterial;
    bool stereo = false;           // headset rendering: one image per eye, side by side
    float eyeSeparation = 0.064f;  // world units between the two eyes in stereo

    // Width over height of one of its images (the screen, or one eye's half of
    // it in stereo), unless set explicitly.
    float aspect() const;
    // The pixels of one of its images: the screen, or one eye's share of its
    // width in stereo. Screen points of the camera are points in that image.
    Vec2 imageSize() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_ = 0; }

    Mat4 projectionMatrix() const;
    Mat4 viewMatrix() const;  // world → camera

    // Stereo: how many images the camera draws (2 with `stereo`, else 1), and
    // for each eye (0 left, 1 right) its view, half the eye separation to its
    // side, and its projection for an image of the given width over height.
    // With one eye these are viewMatrix() and a projection at that aspect.
    int eyeCount() const { return stereo ? 2 : 1; }
    Mat4 eyeViewMatrix(int eye) const;
    Mat4 eyeProjectionMatrix(float imageAspect) const;
    // Screen pixels (origin bottom-left, z = distance along the view) ↔ world.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

    // How many eye images the screen shows side by side: 2 while the head-
    // mounted display's stereo is on (the XR layer sets it), else 1. Screen-
    // space UI is laid out over one eye's image and drawn in each.
    static int screenEyes();
    static void setScreenEyes(int eyes);
    // The pixels of one eye's image of the screen (the whole screen with one).
    static Vec2 eyeScreenSize();

    // The first active, enabled camera whose object is tagged "MainCamera",
    // else the first active, enabled one, in hierarchy order; null when none
    // (Engine::mainCamera, kept by the engine: a call costs nothing).
    static Camera* main();
    static Camera* first(bool includeInactive = false);

private:
    float aspect_ = 0;
};

}  // namespace engine
