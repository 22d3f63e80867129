#pragma once
// Small followers used by the map and the pictos: a UI element kept over a
// world object, and two position copiers.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace engine {
class Transform;
}

namespace Kovra {

// Keeps a screen-space UI element (`target`) over this world object as the
// main camera sees it, and shows the element only while the object is in view.
class SpriteFollowWolrd : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;

    void onFrame() override;
    // The object came into or left the camera's view.
    void becameVisible();
    void becameInvisible();

    static void bind();

private:
    int visible_ = -1;  // unknown until the first frame
};

// Copies another UI element's world position, pivot and local scale each frame.
class FollowPicture : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> pictureToFollow;
    void onFrame() override;
    static void bind();
};

// Puts this object at another's world x and y, on the z = 0 plane, each frame.
class FollowScript : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> objectToFollow;
    void onFrame() override;
    static void bind();
};

}  // namespace Kovra
