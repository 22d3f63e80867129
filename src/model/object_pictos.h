#pragma once
// A list of scene objects placed for a 3D view (its labels), which scene
// bindings clear at once.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <vector>

namespace engine {
class SceneObject;
}

class ObjectPictos : public engine::Behaviour {
public:
    // The first one created.
    static engine::Ref<ObjectPictos> instance;

    std::vector<engine::Ref<engine::SceneObject>> ObjectsPictos;

    void onCreate() override;
    void onDestroy() override;
    // Destroys every object of the list and starts a new, empty one.
    void clear();

    static void bind();
};
