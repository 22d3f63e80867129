#pragma once
// Moves the visitor to a POI by number: records it in the hub and the tag
// store, then asks the engine for the matching scene.
//
//   1..6 → "pano360", 7 → "SCENE_EXPOSITION", -1 → "SCENE_PLAN",
//   -2 → "SCENE_ACCUEIL", -3 → the score panel (no scene change),
//   anything else → no scene change.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <string>

class CustomSceneManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<CustomSceneManager> instance;

    void onCreate() override;

    void loadScene(std::int32_t poiIndex);
    // The engine's active scene.
    std::string currentSceneName() const;

    // The scene name loadScene asks for, or "" for no scene change.
    static std::string sceneFor(std::int32_t poiIndex);
};
