#pragma once
// What a button hands to the UI hub's animation commands: an animator and the
// trigger to fire on it, or a bool parameter to set when there is no trigger.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>

namespace engine {
class Animator;
}

// The values themselves, for requests made in code (no scene component).
struct AnimatorParameter {
    engine::Ref<engine::Animator> animator;
    std::string trigger;
    std::string trigger2;
    std::string boolean;
    bool value = false;

    // Fires `trigger` when set, otherwise sets `boolean` to `value`: what the
    // hub does once it has decided to play the animation.
    void apply() const;
};

class AnimatorWithTrigger : public engine::Component {
public:
    static void bind();  // its scene fields and operations, in the registry

    engine::Ref<engine::Animator> animator;
    std::string trigger;
    std::string trigger2;
    std::string boolean;
    bool value = false;

    AnimatorParameter parameter() const { return {animator, trigger, trigger2, boolean, value}; }
    void apply() const { parameter().apply(); }
};
