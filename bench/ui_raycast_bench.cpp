// Cost of the UI ray cast (each tap, each finger-over-UI question) and of a
// layout pass, on a screen of rows x 20 buttons laid out by layout groups.
#include "platform/headless/harness.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/register_ui_types.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Generates a scene of nested layout groups, a column of rows with 20 buttons each, and times
// either a ray cast at one fixed point or a canvas refresh on it. Both cases register the UI types
// before loading the scene that names them, and run one frame before timing so that first-frame
// work stays out of the result.
std::string gridScene(int rows) {
    std::string s = R"(<scene name="Bench">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Grid"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
      <VerticalLayoutGroup spacing="2" childControlWidth="true" childControlHeight="true"/>)";
    for (int r = 0; r < rows; ++r) {
        s +=
            R"(<object name="Row"><RectTransform/><HorizontalLayoutGroup spacing="2" childControlWidth="true" childControlHeight="true"/>)";
        for (int c = 0; c < 20; ++c)
            s +=
                R"(<object name="B"><RectTransform/><Image/><Button/><object name="L"><RectTransform/><Text text="x" raycastTarget="false"/></object></object>)";
        s += "</object>";
    }
    // Closes the Grid and Canvas objects left open by the first string; each row has already
    // closed itself.
    s += "</object></object></scene>";
    return s;
}

void BM_RaycastAll(benchmark::State& state) {
    engine::registerUiTypes();
    engine::testing::Harness h;
    h.loadSceneText(gridScene(static_cast<int>(state.range(0))));
    h.frames(1);
    for (auto _ : state) benchmark::DoNotOptimize(engine::EventSystem::raycastAll({961, 541}));
    // Counts 40 per row, 20 buttons and their 20 labels: 5 rows give 200, 50 give 2,000. The row,
    // grid and canvas objects are left out.
    state.counters["elements"] = static_cast<double>(state.range(0) * 40);
}
BENCHMARK(BM_RaycastAll)->Arg(5)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LayoutPass(benchmark::State& state) {
    engine::registerUiTypes();
    engine::testing::Harness h;
    h.loadSceneText(gridScene(static_cast<int>(state.range(0))));
    h.frames(1);
    engine::Canvas* canvas = h.find("Canvas")->getComponent<engine::Canvas>();
    // Nothing is modified between calls, so this times repeated refreshes of the same tree.
    for (auto _ : state) canvas->refresh();
    state.counters["elements"] = static_cast<double>(state.range(0) * 40);
}
BENCHMARK(BM_LayoutPass)->Arg(5)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
