#pragma once
// Test components that record what the engine calls on them.

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <string>
#include <vector>

namespace probe {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string label = "R";
    int number = 0;
    float ratio = 0;
    engine::Ref<engine::SceneObject> other;
    std::vector<std::string> words;
    engine::Event<float> changed;
    int frames = 0;

    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    void onLateFrame() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    void onQuit() override { note("quit"); }
    void Say(const std::string& s) { note("say " + s); }
    void Count(int n) { note("count " + std::to_string(n)); }
};

// Registers the test types once.
inline void registerProbeTypes() {
    engine::registerEngineTypes();
    if (engine::Registry::find("Recorder")) return;
    engine::Registry::add<Recorder>("Recorder", "Behaviour")
        .field("label", &Recorder::label)
        .field("number", &Recorder::number)
        .field("ratio", &Recorder::ratio)
        .field("other", &Recorder::other)
        .field("words", &Recorder::words)
        .field("changed", &Recorder::changed)
        .op("Say", &Recorder::Say)
        .op("Count", &Recorder::Count);
}

}  // namespace probe
