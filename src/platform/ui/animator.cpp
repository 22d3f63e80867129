/*
 * Runs a state machine over named float values and writes the current state's clip into scene
 * objects. The setters store values; step does the work: it moves time on, takes at most one
 * transition, clears the triggers and, if no state was entered, samples the clip through apply.
 * Entering a state, by transition, by play or on enabling, samples its clip at time 0 straight
 * away. The controller is shared and is read but not changed here, while the state index, time and
 * values belong to this object. States are held by index, so a new controller needs a reset index.
 */
#include "platform/ui/animator.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The path is kept even when load returns null; the animator then has no controller and step does
// nothing.
void Animator::setControllerPath(std::string path) {
    controllerPath_ = std::move(path);
    setController(controllerPath_.empty() ? nullptr : AnimatorController::load(controllerPath_));
}

// The old index and values mean nothing in another controller. With state_ at -1 the next step
// enters the new default state. The history in fired_ is kept.
void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    state_ = -1;
    warned_.clear();
    resetParameters();
}

// Gives values_ one entry per parameter name of the controller. The setters rely on this: a name
// found in values_ is also known to findParameter.
void Animator::resetParameters() {
    values_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_[p.name] = p.defaultValue;
}

bool Animator::hasParameter(const std::string& name) const { return values_.count(name) > 0; }

void Animator::setTrigger(const std::string& name) {
    fired_.push_back(name);
    wake::requestFrame();  // the next step may take a transition
    auto it = values_.find(name);
    if (it == values_.end()) return;  // unknown to the controller: nothing happens
    // findParameter cannot return null here, since values_ takes its names from the controller's
    // parameters. A bool or number of that name keeps its value.
    if (controller_->findParameter(name)->type == ParameterType::Trigger) it->second = 1;
}

void Animator::resetTrigger(const std::string& name) {
    auto it = values_.find(name);
    if (it != values_.end() && controller_->findParameter(name)->type == ParameterType::Trigger)
        it->second = 0;
}

bool Animator::hasFired(const std::string& trigger) const {
    return std::find(fired_.begin(), fired_.end(), trigger) != fired_.end();
}

// All parameter types share one float map, and this setter and the two below do not check the
// declared type. A name the controller lacks is ignored rather than added.
void Animator::setBool(const std::string& name, bool value) {
    if (auto it = values_.find(name); it != values_.end()) it->second = value ? 1.0f : 0.0f;
}
bool Animator::getBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second > 0.5f;
}
void Animator::setInteger(const std::string& name, int value) {
    if (auto it = values_.find(name); it != values_.end()) it->second = static_cast<float>(value);
}
int Animator::getInteger(const std::string& name) const {
    auto it = values_.find(name);
    // Rounds to the nearest whole number instead of cutting off: 2.7 stored through setFloat reads
    // as 3, not 2.
    return it != values_.end() ? static_cast<int>(std::lround(it->second)) : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    if (auto it = values_.find(name); it != values_.end()) it->second = value;
}
float Animator::getFloat(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() ? it->second : 0.0f;
}

// Skips the transition conditions and leaves set triggers alone, so the next step may still move
// on from the state entered here. An unknown name is logged and the current state plays on.
void Animator::play(const std::string& state) {
    if (!controller_) return;
    const int i = controller_->findState(state);
    if (i < 0) {
        log::warning("ui: Animator on " + object().path() + ": no state '" + state + "'");
        return;
    }
    enterState(i);
}

std::string Animator::currentStateName() const {
    if (!controller_ || state_ < 0) return {};
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

bool Animator::isPlaying() const {
    if (!controller_ || state_ < 0) return false;
    const auto& s = controller_->states[static_cast<std::size_t>(state_)];
    // A looping clip counts as playing for as long as its state lasts, another until its end has
    // been written. A state without a clip is not playing, though it is still current.
    return s.hasClip && (s.clip.loop || !finished_);
}

void Animator::onEnable() {
    if (!controller_ || controller_->states.empty()) return;
    // Each enabling starts over from the default state. Triggers left from before are dropped,
    // while bools and numbers keep their values.
    clearTriggers();
    enterState(controller_->defaultState);
}

void Animator::onLateFrame() {
    step(Time::deltaTime());
    // Another frame is requested while time alone can change something; an animator at rest asks
    // for none.
    if (needsFrames()) wake::requestFrame();
}

bool Animator::needsFrames() const {
    if (isPlaying()) return true;
    if (!controller_ || state_ < 0) return false;
    // A transition that waits for its exit time moves on by time alone.
    const auto& s = controller_->states[static_cast<std::size_t>(state_)];
    // isPlaying does not cover an exit time beyond the clip's end. With a 2 second clip and an
    // exit time of 1.5, the clip is finished at 2 seconds but the transition is due at 3, and
    // frames are needed in between. Without a clip or duration there is nothing to wait for.
    const float d = s.hasClip ? s.clip.duration : 0;
    for (const auto& t : controller_->transitions)
        if ((t.from == state_ || t.from == -1) && t.exitTime >= 0 && d > 0 && time_ / d < t.exitTime)
            return true;
    return false;
}

void Animator::step(float dt) {
    if (!controller_ || controller_->states.empty()) return;
    // The first step after a change of controller shows the default state at time 0; its dt is not
    // counted.
    if (state_ < 0) {
        enterState(controller_->defaultState);
        return;
    }
    const auto& s = controller_->states[static_cast<std::size_t>(state_)];
    // Time moves before the transitions are checked, so an exit time reached in this step takes
    // effect in this step. It is not wrapped for loops, which lets an exit time of 2 mean two full
    // rounds.
    time_ += dt * speed * s.speed;
    const bool moved = checkTransitions();
    clearTriggers();
    // After a move enterState has already sampled the new clip at time 0, so a second sample would
    // add nothing.
    if (!moved) sampleCurrent();
}

void Animator::clearTriggers() {
    // A trigger acts on the step after it is set or not at all: one fired
    // while no transition can use it (a "show" while already shown) must not
    // linger and replay the moment a later transition makes it usable.
    for (const auto& p : controller_->parameters)
        if (p.type == ParameterType::Trigger) values_[p.name] = 0;
}

void Animator::enterState(int index) {
    state_ = index;
    time_ = 0;
    // Has to come before sampleCurrent, which returns early while finished_ is set and would leave
    // the new clip unwritten. Entering the current state again restarts its clip.
    finished_ = false;
    sampleCurrent();
}

bool Animator::checkTransitions() {
    const auto& state = controller_->states[static_cast<std::size_t>(state_)];
    auto holds = [&](const AnimatorTransition& t) {
        // Limits transitions from any state only; one that names its own state as both ends is not
        // stopped here.
        if (t.from == -1 && !t.canTransitionToSelf && t.to == state_) return false;
        if (t.exitTime >= 0) {
            const float d = state.hasClip ? state.clip.duration : 0;
            // An exit time of 0.75 on a 2 second clip holds the transition back until 1.5 seconds.
            // Without a clip, or with a duration of 0, the exit time counts as reached, which also
            // avoids a division by zero.
            if (d > 0 && time_ / d < t.exitTime) return false;
        }
        // All conditions have to hold; the first that fails rejects the transition. Bools and
        // triggers are read against 0.5, numbers against the threshold.
        for (const auto& c : t.conditions) {
            const float v = getFloat(c.parameter);
            switch (c.mode) {
                case ConditionMode::If:
                    if (!(v > 0.5f)) return false;
                    break;
                case ConditionMode::IfNot:
                    if (v > 0.5f) return false;
                    break;
                case ConditionMode::Greater:
                    if (!(v > c.threshold)) return false;
                    break;
                case ConditionMode::Less:
                    if (!(v < c.threshold)) return false;
                    break;
                case ConditionMode::Equals:
                    // An exact comparison of floats. It suits whole numbers, which a float holds
                    // exactly up to 16777216; a computed fraction may miss its threshold by a
                    // rounding error.
                    if (v != c.threshold) return false;
                    break;
                case ConditionMode::NotEquals:
                    if (v == c.threshold) return false;
                    break;
            }
        }
        return true;
    };
    // Transitions from any state take precedence, as they interrupt whatever plays.
    for (int pass = 0; pass < 2; ++pass) {
        // Within a pass the order in the controller decides: the first transition that holds is
        // taken and the rest are not looked at. One call enters at most one state.
        for (const auto& t : controller_->transitions) {
            if ((pass == 0) != (t.from == -1)) continue;
            if (pass == 1 && t.from != state_) continue;
            if (!holds(t)) continue;
            for (const auto& c : t.conditions)
                if (const auto* p = controller_->findParameter(c.parameter);
                    p && p->type == ParameterType::Trigger)
                    values_[c.parameter] = 0;
            enterState(t.to);
            return true;
        }
    }
    return false;
}

void Animator::sampleCurrent() {
    if (!controller_ || state_ < 0) return;
    const auto& s = controller_->states[static_cast<std::size_t>(state_)];
    // Once the end has been written the clip stays off its properties, so values set by other code
    // are not overwritten on the next step.
    if (!s.hasClip || finished_) return;
    const AnimationClip& clip = s.clip;
    // With a duration of 1, a time of 2.5 samples at 0.5 in a loop and at 1 otherwise. A loop of
    // duration 0 takes the second branch, since fmod by zero gives no number.
    float t = time_;
    if (clip.loop && clip.duration > 0)
        t = std::fmod(time_, clip.duration);
    else
        t = std::min(time_, clip.duration);
    for (const auto& track : clip.tracks) {
        // Zeroed for each track, so components a track does not use reach apply as 0 and not as
        // leftovers from the track before.
        float v[4] = {0, 0, 0, 0};
        track.sample(t, v);
        apply(track, v);
    }
    // Set after the tracks are written, so the end values land even when a step jumps past them:
    // at duration 0.3, steps of 0.2 reach 0.4 and sample at 0.3. A clip of duration 0 is written
    // once, on entry, and is then finished.
    if (!clip.loop && time_ >= clip.duration) finished_ = true;
}

void Animator::apply(const AnimationTrack& track, const float v[4]) {
    SceneObject* target = track.path.empty() ? &object() : object().find(track.path);
    auto missing = [&](const char* what) {
        // One warning for each path and property until the controller changes: alpha on "Panel"
        // has the key "Panel|1". A clip is sampled each step, so without this the log would fill
        // up.
        const std::string key = track.path + "|" + std::to_string(static_cast<int>(track.property));
        if (warned_.insert(key).second)
            log::warning("ui: Animator on " + object().path() + ": '" + track.path + "' has no " + what);
    };
    if (!target) return missing("object");
    switch (track.property) {
        case AnimatedProperty::Active:
            // setActive is called on a change only, not on each step of the clip.
            if (target->activeSelf() != (v[0] > 0.5f)) target->setActive(v[0] > 0.5f);
            return;
        case AnimatedProperty::Alpha:
            // The canvas group comes first: on an object that has both, the graphic's own alpha is
            // left alone.
            if (auto* g = target->getComponent<CanvasGroup>())
                g->setAlpha(v[0]);
            else if (auto* gr = target->getComponent<Graphic>())
                gr->color.a = v[0];
            else
                missing("canvas group or graphic");
            return;
        case AnimatedProperty::Color:
            if (auto* gr = target->getComponent<Graphic>())
                gr->color = {v[0], v[1], v[2], v[3]};
            else
                missing("graphic");
            return;
        case AnimatedProperty::AnchoredPosition:
            if (auto* rt = target->rectTransform())
                rt->anchoredPosition = {v[0], v[1]};
            else
                missing("rectangle transform");
            return;
        case AnimatedProperty::SizeDelta:
            if (auto* rt = target->rectTransform())
                rt->sizeDelta = {v[0], v[1]};
            else
                missing("rectangle transform");
            return;
        case AnimatedProperty::Scale:
            target->transform().setLocalScale({v[0], v[1], v[2]});
            return;
        case AnimatedProperty::FillAmount:
            if (auto* img = target->getComponent<Image>())
                img->setFillAmount(v[0]);
            else
                missing("image");
            return;
        case AnimatedProperty::Interactable:
            if (auto* g = target->getComponent<CanvasGroup>())
                g->interactable = v[0] > 0.5f;
            else
                missing("canvas group");
            return;
        case AnimatedProperty::BlocksRaycasts:
            if (auto* g = target->getComponent<CanvasGroup>())
                g->blocksRaycasts = v[0] > 0.5f;
            else
                missing("canvas group");
            return;
    }
}

// ---------------------------------------------------------------- registry

void Animator::bind() {
    // The controller goes through its setter because assigning the path has to load the file;
    // speed is a plain field. Each operation is registered under two spellings that call the same
    // method.
    Registry::add<Animator>("Animator", "Behaviour")
        .property("controller", &Animator::setControllerPath)
        .field("speed", &Animator::speed)
        .op("setTrigger", &Animator::setTrigger)
        .op("SetTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("ResetTrigger", &Animator::resetTrigger)
        .op("play", &Animator::play)
        .op("Play", &Animator::play);
}

}  // namespace engine
