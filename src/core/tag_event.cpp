#include "core/tag_event.h"

#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

void TagEvent::onCreate() {
    Register();
    Refresh();
}

void TagEvent::on() {
    OnTagAdded.invoke();
    if (duration == 0) return;
    // Every appearance restarts the delay.
    if (timedRemoval != 0 && !removing_) {
        stopSequence(timedRemoval);
        CR_running = false;
    }
    timedRemoval = 0;
    // A timed removal belongs to the object: none starts while it is inactive.
    if (!object().activeInHierarchy()) return;
    timedRemoval = startSequence(removeAfter(duration));
}

void TagEvent::off() { OnTagRemoved.invoke(); }

void TagEvent::onDisable() {
    // Deactivating the object abandons the removal; disabling the component
    // alone lets it run on. Either way the flag says what is true.
    if (CR_running && !removing_ && !isSequenceRunning(timedRemoval)) {
        CR_running = false;
        timedRemoval = 0;
    }
}

engine::Sequence TagEvent::removeAfter(float delay) {
    const int generation = ++removalGeneration_;
    CR_running = true;
    co_await engine::seconds(delay);
    std::vector<std::string> list = splitTagList(tags);
    removing_ = true;
    if (TagManager* store = TagManager::instance.get()) store->RemoveTags(list);
    removing_ = false;
    // A removal started from inside this one (its tags came straight back) owns
    // the flag and the handle now.
    if (generation == removalGeneration_) {
        CR_running = false;
        timedRemoval = 0;
    }
}

void TagEvent::bind() {
    engine::Registry::add<TagEvent>("TagEvent", "DynamicTAGObject")
        .field("duration", &TagEvent::duration)
        .field("OnTagAdded", &TagEvent::OnTagAdded)
        .field("OnTagRemoved", &TagEvent::OnTagRemoved);
}

}  // namespace Kovra
