// Frame cost of the engine loop and the cost of reading a scene file.
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Overrides no hook, so a frame over these shows what merely having the component costs; value
// gives the scene file a field to fill.
struct Idle : engine::Behaviour {
    int value = 0;
};

struct Busy : engine::Behaviour {
    int n = 0;
    void onFrame() override { ++n; }
};

// Google Benchmark may call a benchmark function several times in one process, so the find check
// keeps Idle from being added twice. The field name has to match the value attribute that sceneOf
// writes.
void registerTypes() {
    engine::registerEngineTypes();
    if (!engine::Registry::find("Idle"))
        engine::Registry::add<Idle>("Idle", "Behaviour").field("value", &Idle::value);
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < state.range(0); ++i) engine::SceneObject::create("o")->addComponent<Idle>();
    // Run before the timed loop, so work done only in the first frames after creation stays out of
    // the figure.
    h.frames(2);
    for (auto _ : state) h.engine().frame(1.0f / 60);
    state.SetLabel("behaviours: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithUpdatingBehaviours(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < state.range(0); ++i) engine::SceneObject::create("o")->addComponent<Busy>();
    h.frames(2);
    for (auto _ : state) h.engine().frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithUpdatingBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Names and ids carry the index, so they stay unique: sceneOf(2) yields objects o0 and o1, with
// Idle values 0 and 1.
std::string sceneOf(int objects) {
    std::string s = "<scene name=\"Big\">\n";
    for (int i = 0; i < objects; ++i) {
        s += "  <object name=\"o" + std::to_string(i) + "\" id=\"o" + std::to_string(i) + "\">\n";
        s += "    <RectTransform anchorMin=\"0 0\" anchorMax=\"1 1\" sizeDelta=\"10 20\"/>\n";
        s += "    <Idle value=\"" + std::to_string(i) + "\"/>\n  </object>\n";
    }
    return s + "</scene>\n";
}

void BM_LoadSceneFile(benchmark::State& state) {
    registerTypes();
    engine::testing::Harness h;
    // The text is built once, outside the timed loop, which then loads the same scene by name on
    // every pass.
    engine::Scenes::addSource("Big", sceneOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        h.engine().loadSceneNow("Big");
    }
    state.SetLabel("objects: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_LoadSceneFile)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
