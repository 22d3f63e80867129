#pragma once
// The UI command hub of the scene now shown, as the core asks it for things:
// an animation a button or a hint requests, the score panel of loadScene(-3).
// The hub itself (OnClickFunctions) lives with the media screens, which build
// on the core; it derives from this interface and serves through `serving`.

#include "core/animator_with_trigger.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

class UiHub : public engine::Behaviour {
public:
    // The hub serving the scene now shown: set by the hub when it takes over,
    // null (a destroyed hub reads null) when the scene has none, in which case
    // requests are dropped.
    static engine::Ref<UiHub> serving;

    // Fires the request's trigger, or sets its bool parameter, unless another
    // animation is running.
    virtual void PlayAnimationWithAnimatorParameter(const AnimatorParameter& animator) = 0;
    // Updates the score and shows the score panel.
    virtual void ShowScore() = 0;
};
