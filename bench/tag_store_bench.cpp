// Cost of one keyed tag change in a store with many registered watchers, of
// which only a few watch the strings involved.

#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "core/tag_object.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class CountingWatcher : public Kovra::TAGObject {
public:
    int refreshes = 0;
    void watch(std::string a, std::string b) {
        m_tags = {std::move(a), std::move(b)};
        registerRefresh();
    }
    void Refresh() override { ++refreshes; }
};

void AddTagWithThousandWatchers(benchmark::State& state) {
    engine::testing::Harness h;
    registerCoreTypes();
    // No statistics recorder: the store's own work only.
    auto* store = engine::SceneObject::create("Tags")->addComponent<Kovra::TagManager>();
    const int watchers = static_cast<int>(state.range(0));
    const int matching = static_cast<int>(state.range(1));
    CountingWatcher* probe = nullptr;
    for (int i = 0; i < watchers; ++i) {
        auto* w = engine::SceneObject::create("W" + std::to_string(i))->addComponent<CountingWatcher>();
        // Spread the matching ones through the list.
        if (i % (watchers / matching) == 0) {
            w->watch("diapoNum", "other" + std::to_string(i));
            probe = w;
        } else {
            w->watch("key" + std::to_string(i), "value" + std::to_string(i));
        }
    }
    int n = 0;
    for (auto _ : state) store->AddTag("diapoNum", std::to_string(++n & 7));
    state.counters["refreshed_per_change"] =
        benchmark::Counter(static_cast<double>(probe->refreshes) / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(AddTagWithThousandWatchers)->Args({1000, 10})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
