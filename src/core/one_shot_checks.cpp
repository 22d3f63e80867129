/*
 * Hides objects once, depending on a tag or on the current POI. The checks read the shared values
 * when the object starts, so the tag or POInum must be set before then. Without a tag store the
 * two tag checks differ: DesactivateIFtag leaves its object active, DesactivateIfNotTag hides it.
 */
#include "core/one_shot_checks.h"

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/animator.h"

using Kovra::TagManager;

void DesactivateIFtag::onCreate() {
    TagManager* store = TagManager::instance.get();
    if (store && store->ContainTag(tagToCheck)) object().setActive(false);
}

void DesactivateIFtag::AddTag() {
    if (UiHub* hub = UiHub::serving.get()) {
        // The animator on this object or its nearest ancestor.
        engine::Animator* animator = nullptr;
        // The search stops at the first animator found; if there is none up to the root, the
        // request goes out with a null animator.
        for (engine::SceneObject* o = &object(); o && !animator; o = o->parent())
            animator = o->getComponent<engine::Animator>();
        AnimatorParameter request;
        request.animator = animator;
        request.trigger = "HideTuto";
        hub->PlayAnimationWithAnimatorParameter(request);
    }
    // The tag is added even without a UI hub, so the hint is hidden the next time it is created.
    if (TagManager* store = TagManager::instance.get()) store->AddTag(tagToCheck);
}

void DesactivateIfNotTag::onFirstFrame() {
    TagManager* store = TagManager::instance.get();
    if (!store || !store->ContainTag(tagToCheck)) object().setActive(false);
}

void ActivateOnPoi::onCreate() {
    if (Data360Manager::POInum != 6) object().setActive(false);
}

void DesactivateIFtag::bind() {
    engine::Registry::add<DesactivateIFtag>("DesactivateIFtag", "Behaviour")
        .field("tagToCheck", &DesactivateIFtag::tagToCheck)
        .op("AddTag", &DesactivateIFtag::AddTag);
}

void DesactivateIfNotTag::bind() {
    engine::Registry::add<DesactivateIfNotTag>("DesactivateIfNotTag", "Behaviour")
        .field("tagToCheck", &DesactivateIfNotTag::tagToCheck);
}

void ActivateOnPoi::bind() { engine::Registry::add<ActivateOnPoi>("ActivateOnPoi", "Behaviour"); }
