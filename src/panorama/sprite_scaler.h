#pragma once
// The camera distance at which text pictos show at their designed size; one
// instance serves them all. A text picto adds one to the main camera when the
// scene has none.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Kovra {

class SpriteScaler : public engine::Behaviour {
public:
    static engine::Ref<SpriteScaler> instance;
    float initialDistanceToCamera = 122;

    void onCreate() override;
    static void bind();
};

}  // namespace Kovra
