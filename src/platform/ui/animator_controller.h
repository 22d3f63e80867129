#pragma once
// Animator controllers: the states, clips, parameters and transitions of an
// Animator, read from `.animator.xml` content files (format in
// docs/content-animators.md). A controller is shared by every animator that
// names the same file; the per-animator state lives in Animator.

#include "platform/engine/read_result.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ReadContext;

enum class AnimatedProperty {
    Active,
    Alpha,
    Color,
    AnchoredPosition,
    SizeDelta,
    Scale,
    FillAmount,
    Interactable,
    BlocksRaycasts
};

struct Keyframe {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;  // object below the animator ("" = its own object)
    AnimatedProperty property = AnimatedProperty::Alpha;
    int components = 1;
    std::vector<Keyframe> keys;  // sorted by time

    // The value at time t: linear between keys, held before the first and
    // after the last; the active flag steps at each key.
    void sample(float t, float out[4]) const;
};

struct AnimationClip {
    float duration = 0;  // the last key's time unless given
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

enum class ParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0;  // bools as 0/1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1: from any state
    int to = 0;
    std::vector<TransitionCondition> conditions;
    float exitTime = -1;  // fraction of the source clip that must have played; -1: none
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    bool hasClip = false;
    float speed = 1;
};

class AnimatorController {
public:
    std::string source;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int findState(const std::string& name) const;
    const AnimatorParameter* findParameter(const std::string& name) const;

    // Parses a controller document. Null, with an issue naming `source`, when
    // the text is not a controller; bad parts (an unknown property, a
    // transition to a missing state) are issues with their line and are left
    // out. The issues go to `read`; the form without it logs them.
    static std::shared_ptr<AnimatorController> parse(const std::string& xml, const std::string& source,
                                                     ReadResult& read);
    static std::shared_ptr<AnimatorController> parse(const std::string& xml, const std::string& source);
    // Loads "<content folder>/<path>" (cached by path). Null, with one log
    // line, when the file is missing, unreadable or not a controller; paths
    // that leave the content folder are refused. The issues are logged once,
    // when the file is first read.
    static std::shared_ptr<AnimatorController> load(const std::string& path);
    static void clearCache();

private:
    static std::shared_ptr<AnimatorController> build(const pugi::xml_node& root, const std::string& source,
                                                     ReadContext& ctx);
};

}  // namespace engine
