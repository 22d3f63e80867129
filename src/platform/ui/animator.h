#pragma once
// Plays the states of an animator controller on the objects below it: clips
// animate the active flag, canvas-group alpha, graphic colour, anchored
// position, size and scale; triggers and parameters move between states.
//
// A trigger acts on the animator's next step: a transition that it allows is
// taken, otherwise it is dropped. A trigger the controller does not define
// does nothing (it is still recorded in firedTriggers(), the history tests
// and tours read). A clip writes its
// properties while it plays and once more at its end, then leaves them alone,
// so code may change them between animations.

#include "platform/engine/component.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimatorController;
struct AnimationTrack;

class Animator : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    float speed = 1;

    // The controller file, relative to the content folder.
    const std::string& controllerPath() const { return controllerPath_; }
    void setControllerPath(std::string path);
    void setController(std::shared_ptr<AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    bool hasParameter(const std::string& name) const;

    // Enters a state at once (its clip from the start).
    void play(const std::string& state);
    std::string currentStateName() const;
    // Seconds played in the current state.
    float stateTime() const { return time_; }
    bool isPlaying() const;

    // Every trigger name given to setTrigger, in order (known or not).
    const std::vector<std::string>& firedTriggers() const { return fired_; }
    bool hasFired(const std::string& trigger) const;
    void clearFiredTriggers() { fired_.clear(); }

    // Advances by dt seconds: transitions, then the clip. Called each frame
    // after the updates; tests may call it directly.
    void step(float dt);

    void onEnable() override;
    void onLateFrame() override;

private:
    bool needsFrames() const;  // something still moves by time alone
    void enterState(int index);
    void apply(const AnimationTrack& track, const float value[4]);
    void sampleCurrent();
    bool checkTransitions();
    void resetParameters();
    void clearTriggers();
    std::string controllerPath_;
    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, float> values_;  // bools, ints, floats, triggers (1 = set)
    std::vector<std::string> fired_;
    int state_ = -1;
    float time_ = 0;
    bool finished_ = false;         // non-looping clip played to its end and written
    std::set<std::string> warned_;  // tracks whose target is missing, told once
};

}  // namespace engine
