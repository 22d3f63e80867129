#pragma once
// The two period indicators of the headset, which keep the period picto
// within reach without a dial:
// - VREpoqueIndicator turns with the viewer's head about the world up axis
//   through the camera, so it keeps its bearing relative to the face (a yaw
//   from 350° to 10° turns it by -340°, the same end bearing as +20°);
// - VRepoqueIndicator, on an element with a canvas group, fades in when the
//   viewer looks up: invisible up to 10° up, fully visible from 25° up.

#include "platform/engine/component.h"

#include <string>

namespace engine {
class Camera;
}

class VREpoqueIndicator : public engine::Behaviour {
public:
    void onFrame() override;

    float lastYaw() const { return lastCameraRotation; }
    float lastTurn() const { return deltaRotation; }

    static void bind();

private:
    float lastCameraRotation = 0;
    float deltaRotation = 0;
};

class VRepoqueIndicator : public engine::Behaviour {
public:
    void onFixedStep() override;

    // The opacity for a camera pitch (local x Euler angle, 0..360, above 180
    // looking up), before the canvas group limits it to 0..1.
    static float opacityFor(float pitch);

    static void bind();
};

// Copies textToView into its UI text label each frame (the headset's info line).
class VRinfoViewer : public engine::Behaviour {
public:
    static std::string textToView;

    void onFrame() override;

    static void bind();
};

// The camera the indicators follow: the hub's camera of this scene, else the
// scene's main camera.
engine::Camera* headsetCamera();
