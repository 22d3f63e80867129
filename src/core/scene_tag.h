#pragma once
// Loads a scene named by a tag: with `tags` = "scene", setting "scene" →
// "SCENE_PLAN" opens the map. The whole `tags` text is the key.

#include "core/tag_object.h"

namespace Kovra {

class SceneTag : public DynamicTAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onFirstFrame() override;
    void on() override;
    void off() override {}
};

}  // namespace Kovra
