// A long text in a scroll view: the time to its first frame, the memory the
// frame allocates per character of text and the time of the frames after, for
// 10 kB (the reference), 1 MB and 50 MB (past the size limit, so cut) in the
// same run. The goal: 1 MB opens in under a second with memory in tens of
// megabytes, and the frames after cost what is shown.
//
//   LP_NUM_THREADS=2 ./render_text_bench
//
// "peak_bytes_per_char" is the most memory held at once during the first
// frame (allocations through operator new), over the text's length.
#include "platform/desktop/window.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using bench::benchWindow;

std::atomic<long long> liveBytes{0}, peakBytes{0};

void noteAlloc(void* p) {
    if (!p) return;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
}

}  // namespace

// Counting replacements of the global operators: memory from malloc, given back
// with free (GCC cannot see that the two belong together here).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    noteAlloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace engine;

constexpr int kW = 1920, kH = 1080;

// Paragraphs of visitor text, about 400 bytes each, to the length asked.
std::string longText(std::size_t bytes) {
    const std::string paragraph =
        "La tour ma\xC3\xAEtresse fut \xC3\xA9lev\xC3\xA9"
        "e au XIIe si\xC3\xA8"
        "cle sur le rocher qui domine la "
        "vall\xC3\xA9"
        "e. Ses murs font trois m\xC3\xA8tres d'\xC3\xA9paisseur \xC3\xA0 la base, et la porte "
        "regardait le village, que le seigneur voyait ainsi arriver de loin. Au XVe si\xC3\xA8"
        "cle, "
        "on y per\xC3\xA7"
        "a de larges fen\xC3\xAAtres et la grande salle re\xC3\xA7ut sa chemin\xC3\xA9"
        "e.\n";
    std::string s;
    s.reserve(bytes + paragraph.size());
    while (s.size() < bytes) s += paragraph;
    s.resize(bytes);
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
    return s;
}

const char* kScene = R"(<scene name="Bench">
  <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
  <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <object name="View"><RectTransform anchorMin="0.2 0.1" anchorMax="0.8 0.9" sizeDelta="0 0"/>
      <Image color="1 1 1 0.9"/><RectMask2D/>
      <object name="Content"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="-40 1000"/>
        <RichText fontSize="28" color="0.1 0.1 0.1 1"/><ContentSizeFitter verticalFit="preferredSize"/></object>
    </object>
  </object>
</scene>)";

void textInScrollView(benchmark::State& state) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    registerUiTypes();
    render::registerBuiltinShaders();
    const std::string text = longText(static_cast<std::size_t>(state.range(0)));
    double firstFrameMs = 0, nextFramesMs = 0;
    long long peak = 0;
    for (auto _ : state) {
        testing::Harness::Options o;
        o.width = kW;
        o.height = kH;
        o.captureLog = false;
        testing::Harness h(o);
        h.loadSceneText(kScene);
        h.frames(1);
        render::Renderer renderer;
        render::RenderTarget target(kW, kH);
        renderer.renderOffscreen(h.engine(), target);  // the window's own first frame, without the text
        glFinish();
        h.find("Canvas/View/Content")->getComponent<RichText>()->text = text;
        const long long before = liveBytes.load();
        peakBytes = before;
        const auto start = std::chrono::steady_clock::now();
        renderer.renderOffscreen(h.engine(), target);
        glFinish();
        firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        peak = peakBytes.load() - before;
        state.SetIterationTime(firstFrameMs / 1000);
        const auto steady = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) {
            renderer.renderOffscreen(h.engine(), target);
            glFinish();
        }
        nextFramesMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steady).count() / 5;
    }
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["next_frame_ms"] = nextFramesMs;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_bytes_per_char"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

BENCHMARK(textInScrollView)
    ->Name("BM_TextInScrollView")
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Arg(50'000'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
