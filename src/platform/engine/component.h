#pragma once
// Components live on scene objects. Behaviours add the enabled flag, the frame
// hooks and timed sequences. The engine calls the hooks in this order for each
// component: onCreate (when its object first is active), onEnable, onFirstFrame
// (at the start of the frame after the one in which it was created), then every
// frame onFixedStep (0..n times), onFrame and onLateFrame; onDisable when it or
// its object is switched off; onDestroy when destroyed; onQuit when the app quits.

#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class RectTransform;
struct TypeInfo;
class Engine;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    RectTransform* rectTransform() const;
    const TypeInfo* type() const { return type_; }

    // True until the component is destroyed (at once or at the end of the frame).
    bool destroyed() const { return destroyRequested_ || !life()->alive; }

    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentLists;
    friend struct SceneReaderAccess;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t kindsOf_ = 0;    // the engine's component lists of its kinds, as bits
    std::uint64_t listed_ = 0;     // those it is in now
    std::uint8_t kindsKnown_ = 0;  // how many of the engine's kinds kindsOf_ covers
    bool created_ = false;
    bool destroyRequested_ = false;
    bool isBehaviour_ = false;

    friend class Behaviour;
};

// Which hooks a behaviour type overrides; computed once per type so that the
// frame loop only visits behaviours that have something to do.
enum Hook : std::uint8_t {
    kHookFirstFrame = 1,
    kHookFrame = 2,
    kHookFixedStep = 4,
    kHookLateFrame = 8,
};

class Behaviour : public Component {
public:
    // Its fields and operations in the registry (registerEngineTypes calls it).
    static void bind();
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onLateFrame() {}

    // Starts a timed sequence owned by this behaviour; it runs at once up to its
    // first wait. Refused (returns 0, logs a warning) while the object is inactive.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();
    bool isSequenceRunning(SequenceId id) const;

    // Calls fn after `delay` seconds (scaled time), then every `period` seconds when
    // period > 0. Cancelled like sequences when the object is deactivated.
    void invoke(std::function<void()> fn, float delay);
    void invokeRepeating(std::function<void()> fn, float firstDelay, float period);
    void cancelInvokes();
    bool isInvoking() const;

    std::uint8_t hooks() const { return hooks_; }

private:
    friend class Engine;
    friend class SceneObject;
    bool enabled_ = true;
    bool firstFrameDone_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    std::uint8_t hooks_ = 0;
    std::uint64_t createdFrame_ = 0;
    int slots_[3] = {-1, -1, -1};  // indices in the engine's frame, fixed and late lists
};

// Computes the hook mask of a behaviour type from which hooks it overrides.
template <class T>
constexpr std::uint8_t hookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        std::uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::onFirstFrame), void (Behaviour::*)()>)
            m |= kHookFirstFrame;
        if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Behaviour::*)()>) m |= kHookFrame;
        if constexpr (!std::is_same_v<decltype(&T::onFixedStep), void (Behaviour::*)()>) m |= kHookFixedStep;
        if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Behaviour::*)()>) m |= kHookLateFrame;
        return m;
    }
}

}  // namespace engine
