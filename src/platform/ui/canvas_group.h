#pragma once
// Settings for a whole UI subtree: its opacity (multiplied down the tree),
// whether its selectables respond, and whether it takes pointer hits at all.
// A group that ignores parent groups starts a fresh chain: groups above it no
// longer change its alpha, interactivity or hits.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    bool interactable = true;
    // False: pointer rays pass through every element of the subtree to what
    // lies behind it.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void setAlpha(float a) { alpha_ = clamp01(a); }

    // The product of the group alphas that act on `object` (1 with none).
    static float groupAlpha(const SceneObject& object);
    // False when a group acting on `object` has interactable off.
    static bool groupsAllowInteraction(const SceneObject& object);
    // False when a group acting on `object` lets rays pass through.
    static bool groupsAllowRaycast(const SceneObject& object);

private:
    float alpha_ = 1;
};

}  // namespace engine
