#include "platform/ui/canvas_group.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace engine {

namespace {
// Calls fn on every enabled group acting on `object`, nearest first, up to
// and including the first that ignores its parents; stops early when fn
// returns false.
template <class F>
void forEachGroup(const SceneObject& object, F fn) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::groupAlpha(const SceneObject& object) {
    float a = 1;
    forEachGroup(object, [&](CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::groupsAllowInteraction(const SceneObject& object) {
    bool ok = true;
    forEachGroup(object, [&](CanvasGroup& g) {
        ok = g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::groupsAllowRaycast(const SceneObject& object) {
    bool ok = true;
    forEachGroup(object, [&](CanvasGroup& g) {
        ok = g.blocksRaycasts;
        return ok;
    });
    return ok;
}

// ---------------------------------------------------------------- registry

void CanvasGroup::bind() {
    Registry::add<CanvasGroup>("CanvasGroup", "Behaviour")
        .property("alpha", &CanvasGroup::setAlpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
