/*
 * Connects components to the engine's lists and gives behaviours their enabled state, sequences
 * and timers. Sequences and timers are kept by the current Scheduler under the behaviour's
 * pointer, so stopping or querying them goes through the same owner. Enabled changes are passed on
 * to the engine while one exists.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scheduler.h"

namespace engine {

Component::~Component() {
    // Destroyed components left the engine's lists already; one freed any
    // other way leaves them now rather than stay behind as a dangling entry.
    if (listed_ && Engine::exists()) {
        // Set before the update, so that the lists see this component as destroyed.
        destroyRequested_ = true;
        Engine::current().lists_.update(*this);
    }
}

Transform& Component::transform() const { return object_->transform(); }
RectTransform* Component::rectTransform() const { return object_->rectTransform(); }

Behaviour::Behaviour() { isBehaviour_ = true; }
Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool on) {
    // Repeating the current value stops here, so the engine hears of real changes only.
    if (enabled_ == on) return;
    enabled_ = on;
    if (Engine::exists()) Engine::current().behaviourEnabledChanged(this, on);
}

bool Behaviour::isActiveAndEnabled() const {
    // `object_` is null until the component is attached, hence the test before its use.
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyRequested_;
}

SequenceId Behaviour::startSequence(Sequence sequence) {
    return Scheduler::current().start(this, std::move(sequence));
}
void Behaviour::stopSequence(SequenceId id) { Scheduler::current().stop(this, id); }
void Behaviour::stopAllSequences() { Scheduler::current().stopAll(this); }
bool Behaviour::isSequenceRunning(SequenceId id) const { return Scheduler::current().running(this, id); }

void Behaviour::invoke(std::function<void()> fn, float delay) {
    // Period 0 makes the timer fire once; invokeRepeating with delay 2 and period 0.5 is due at 2,
    // 2.5, 3 and so on.
    Scheduler::current().addTimer(this, std::move(fn), delay, 0);
}
void Behaviour::invokeRepeating(std::function<void()> fn, float firstDelay, float period) {
    Scheduler::current().addTimer(this, std::move(fn), firstDelay, period);
}
void Behaviour::cancelInvokes() { Scheduler::current().cancelTimers(this); }
bool Behaviour::isInvoking() const { return Scheduler::current().hasTimers(this); }

void Behaviour::bind() {
    // Bound through the setter rather than the field, so that a registry write also notifies the
    // engine.
    Registry::add<Behaviour>("Behaviour").property("enabled", &Behaviour::setEnabled, &Behaviour::enabled);
}

}  // namespace engine
