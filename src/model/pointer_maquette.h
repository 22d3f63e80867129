#pragma once
// Headset build: two arrows beside the scale model turn it while the gaze
// rests on them (the gaze point: the centre of the eye's picture, or of the
// screen), `speed` degrees a second, left one way and right the other.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class PointerMaquette : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> maquette;
    engine::Ref<engine::SceneObject> left;
    engine::Ref<engine::SceneObject> right;
    float speed = 30;  // degrees per second

    // Where the gaze falls, in screen pixels.
    static engine::Vec2 gazePoint();

    void onFrame() override;

    static void bind();
};
