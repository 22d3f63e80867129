#include "core/animator_with_trigger.h"

#include "platform/ui/animator.h"

std::function<void(const AnimatorParameter&)> UiHub::PlayAnimationWithAnimatorParameter;
std::function<void()> UiHub::ShowScore;

void AnimatorParameter::apply() const {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (!trigger.empty()) a->setTrigger(trigger);
    else if (!boolean.empty()) a->setBool(boolean, value);
}
