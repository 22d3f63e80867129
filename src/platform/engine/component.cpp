#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
RectTransform* Component::rectTransform() const { return object_->rectTransform(); }

Behaviour::Behaviour() { isBehaviour_ = true; }
Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine::exists()) Engine::current().behaviourEnabledChanged(this, on);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyRequested_;
}

SequenceId Behaviour::startSequence(Sequence sequence) {
    return Engine::current().startSequence(this, std::move(sequence));
}
void Behaviour::stopSequence(SequenceId id) { Engine::current().stopSequence(this, id); }
void Behaviour::stopAllSequences() { Engine::current().stopSequences(this); }
bool Behaviour::isSequenceRunning(SequenceId id) const {
    return Engine::current().sequenceRunning(this, id);
}

void Behaviour::invoke(std::function<void()> fn, float delay) {
    Engine::current().addTimer(this, std::move(fn), delay, 0);
}
void Behaviour::invokeRepeating(std::function<void()> fn, float firstDelay, float period) {
    Engine::current().addTimer(this, std::move(fn), firstDelay, period);
}
void Behaviour::cancelInvokes() { Engine::current().cancelTimers(this); }
bool Behaviour::isInvoking() const { return Engine::current().hasTimers(this); }

}  // namespace engine
