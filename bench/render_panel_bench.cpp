// A text panel at 1920x1080, as the media panels draw it: a framed panel over
// most of the screen with a scroll view of about 10 kB of text. Each case is
// measured against the same panel with a simple (stretched) frame and
// left-aligned text, drawn alternately in the same run, and reports the ratio:
//
//   sliced      the frame in nine patches from its sprite's border
//   tiled       the frame's centre and edges repeated at the sprite's size
//   justified   a sliced frame and justified text
//   wheel       a sliced frame and justified text scrolled by the wheel every
//               frame (other lines made into quads each frame), against the
//               same panel standing still
//
//   LP_NUM_THREADS=2 ./render_panel_bench
#include "platform/assets/sprite.h"
#include "platform/desktop/window.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using namespace engine;
using bench::benchWindow;

constexpr int kW = 1920, kH = 1080;

std::string panel(const std::string& name, const std::string& imageType, const std::string& alignment) {
    return R"(<object name=")" + name + R"(">
      <RectTransform anchorMin="0.1 0.08" anchorMax="0.7 0.92"/>
      <Image type=")" +
           imageType + R"("/>
      <object name="View"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-96 -96"/>
        <Image color="0 0 0 0"/><RectMask2D/>
        <ScrollRect content="#)" +
           name + R"(content" horizontal="false" inertia="false"/>
        <object name="Content" id=")" +
           name + R"(content"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1"/>
          <RichText fontSize="34" color="0.1 0.1 0.1 1" alignment=")" +
           alignment + R"("/><ContentSizeFitter verticalFit="preferredSize"/></object>
      </object>
    </object>)";
}

std::string visitorText() {
    const std::string paragraph =
        "La tour ma\xC3\xAEtresse fut \xC3\xA9lev\xC3\xA9"
        "e au douzi\xC3\xA8me si\xC3\xA8"
        "cle sur le rocher qui domine la vall\xC3\xA9"
        "e. Ses murs font trois m\xC3\xA8tres d'\xC3\xA9paisseur \xC3\xA0 la base, et la "
        "<b>porte</b> regardait le village, que le seigneur voyait ainsi arriver de loin.\n";
    std::string s;
    while (s.size() < 10'000) s += paragraph;
    return s;
}

// A 96×96 frame picture with a border of 28 texels.
std::shared_ptr<Sprite> frameSprite() {
    auto tex = bench::gradient("frame", 96, 5);
    return std::make_shared<Sprite>("frame", tex, Rect{0, 0, 96, 96}, Vec2{0.5f, 0.5f}, 100.0f,
                                    Vec4{28, 28, 28, 28});
}

enum Case { kSliced, kTiled, kJustified, kWheel };

void panelFrame(benchmark::State& state) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    registerUiTypes();
    render::registerBuiltinShaders();
    const auto c = static_cast<Case>(state.range(0));
    const char* names[] = {"sliced", "tiled", "justified", "wheel"};
    state.SetLabel(names[c]);
    const bool justified = c == kJustified || c == kWheel;
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    testing::Harness h(o);
    const std::string reference =
        c == kWheel ? panel("Reference", "sliced", "Justified") : panel("Reference", "simple", "TopLeft");
    const std::string variant =
        panel("Variant", c == kTiled ? "tiled" : "sliced", justified ? "Justified" : "TopLeft");
    h.loadSceneText(R"(<scene name="Bench">
  <object name="Cam"><Camera backgroundColor="0.2 0.3 0.35 1"/></object>
  <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>)" +
                    reference + variant + "</object></scene>");
    const auto sprite = frameSprite();
    const std::string text = visitorText();
    for (const char* p : {"Canvas/Reference", "Canvas/Variant"}) {
        h.find(p)->getComponent<Image>()->sprite = sprite;
        h.find(std::string(p) + "/View/Content")->getComponent<RichText>()->text = text;
    }
    SceneObject* ref = h.find("Canvas/Reference");
    SceneObject* var = h.find("Canvas/Variant");
    RectTransform* varContent = h.find("Canvas/Variant/View/Content")->rectTransform();
    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    auto drawOne = [&](SceneObject* on, SceneObject* off) {
        on->setActive(true);
        off->setActive(false);
        h.frames(1);
        const auto start = std::chrono::steady_clock::now();
        renderer.renderOffscreen(h.engine(), target);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) {  // layouts made and glyphs rasterised
        drawOne(ref, var);
        drawOne(var, ref);
    }
    double refMs = 0, varMs = 0;
    int n = 0, step = 0;
    for (auto _ : state) {
        refMs += drawOne(ref, var);
        if (c == kWheel) {
            // Down and back up the text, a wheel step a frame.
            ++step;
            varContent->anchoredPosition.y = 60.0f * static_cast<float>(step % 100);
        }
        const double ms = drawOne(var, ref);
        varMs += ms;
        state.SetIterationTime(ms / 1000);
        ++n;
    }
    state.counters["frame_ms"] = varMs / n;
    state.counters["reference_ms"] = refMs / n;
    state.counters["ratio"] = varMs / refMs;
    state.counters["glyphs"] = renderer.stats().glyphs;
}

BENCHMARK(panelFrame)
    ->Name("BM_TextPanel")
    ->ArgName("case")
    ->Arg(kSliced)
    ->Arg(kTiled)
    ->Arg(kJustified)
    ->Arg(kWheel)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
