#include "core/animator_with_trigger.h"

#include "core/ui_hub.h"
#include "platform/ui/animator.h"

engine::Ref<UiHub> UiHub::serving;

void AnimatorParameter::apply() const {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (!trigger.empty()) a->setTrigger(trigger);
    else if (!boolean.empty()) a->setBool(boolean, value);
}
