#pragma once
// Fires scene-bound callbacks when its tags appear (OnTagAdded) or disappear
// (OnTagRemoved). With a non-zero `duration` it removes its own tags again that
// many seconds after the last time they appeared, so a feedback banner or a
// hint goes away by itself.

#include "core/tag_object.h"
#include "platform/engine/event.h"
#include "platform/engine/sequence.h"

namespace Kovra {

class TagEvent : public DynamicTAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    engine::Event<> OnTagAdded;
    engine::Event<> OnTagRemoved;
    bool CR_running = false;
    engine::SequenceId timedRemoval = 0;
    float duration = 0;

    void onCreate() override;
    void on() override;
    void off() override;
    void onDisable() override;

private:
    engine::Sequence removeAfter(float delay);
    int removalGeneration_ = 0;
    bool removing_ = false;  // inside the removal, where it cannot stop itself
};

}  // namespace Kovra
