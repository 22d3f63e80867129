/*
 * Carries out an animation request on its animator and registers the component's scene fields; it
 * also holds the hub's shared reference and its picto layer.
 */
#include "core/animator_with_trigger.h"

#include "core/ui_hub.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"

engine::Ref<UiHub> UiHub::serving;

void UiHub::bind() { engine::RunState::add(serving); }

void UiHub::adoptPictoCanvas(engine::Transform& layer) {
    // The first layer offered is kept; later calls change nothing while it is set.
    if (!pictoCanvas) pictoCanvas = &layer;
}

void AnimatorParameter::apply() const {
    // With both names filled in, only the trigger fires; trigger2 is not read here.
    engine::Animator* a = animator.get();
    if (!a) return;
    if (!trigger.empty())
        a->setTrigger(trigger);
    else if (!boolean.empty())
        a->setBool(boolean, value);
}

void AnimatorWithTrigger::bind() {
    engine::Registry::add<AnimatorWithTrigger>("AnimatorWithTrigger")
        .field("animator", &AnimatorWithTrigger::animator)
        .field("trigger", &AnimatorWithTrigger::trigger)
        .field("trigger2", &AnimatorWithTrigger::trigger2)
        .field("boolean", &AnimatorWithTrigger::boolean)
        .field("value", &AnimatorWithTrigger::value);
}
