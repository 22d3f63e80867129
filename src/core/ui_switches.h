#pragma once
// Small visibility switches that scenes put on UI objects.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <vector>

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

// Removes its object a moment after it appears (a splash, a transient hint).
class DisableUI : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    float timeToWaitBeforeDisable = 0.5f;

    void onFirstFrame() override;

private:
    engine::Sequence disableAfter(float delay);
};

// Hides the loading indicator's pictures while the visitor looks at the video
// that the camera's player shows.
class HideLoader : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    engine::Ref<engine::Camera> cam;
    engine::Vec2 xRangeToHide{};
    engine::Vec2 yRangeTohide{};

    void onFirstFrame() override;
    void onFrame() override;

    // Yaw inside the y range and pitch in the band around the horizon that the
    // x range leaves out (it crosses the 0/360 seam).
    bool isPointerOnVideo() const;
    void Hide();
    void Show();

private:
    void setChildImages(bool enabled);
};

// Toggles a set of texts from a button.
class ActiveDesactive : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::vector<engine::Ref<engine::SceneObject>> texts;

    void changeVisibility();
};
