// Frame time at 1920x1080: the bare blended sky, and the sky with 50 hotspot
// quads and a full UI canvas (images, labels, a masked list, a slider); and the
// demo site's home screen as the guide opens it, and what it costs to learn
// that its next frame would be the same (Renderer::frameWouldChange). The goal for the full frame is
// at most 1.1x the bare sky.
//
//   LP_NUM_THREADS=2 ./render_frame_bench
//
// "Time" is wall-clock per frame; "CPU" is the CPU time of the whole process
// (the rasteriser threads included), which a busy machine disturbs less.
#include "app/app.h"
#include "platform/assets/assets.h"
#include "platform/assets/material.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/desktop/window.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

namespace {

using bench::benchWindow;
using bench::gradient;

using namespace engine;

constexpr int kW = 1920, kH = 1080, kFace = 1024;

std::string sceneXml(bool hotspots, bool canvas) {
    std::ostringstream s;
    s << R"(<scene name="Bench"><object name="Cam"><Camera fieldOfView="60"/></object>)";
    if (hotspots) {
        s << R"(<object name="PictosCanvas"><RectTransform sizeDelta="100 100"/><Canvas renderMode="world"/>)";
        for (int i = 0; i < 50; ++i)
            s << "<object name=\"p" << i
              << "\"><RectTransform sizeDelta=\"120 120\"/><Image color=\"1 1 1 0.9\"/></object>";
        s << "</object>";
    }
    if (canvas) {
        s << R"(<object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
          <object name="TopBar"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/><Image color="0.1 0.1 0.1 0.8"/>
            <object name="Title"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-200 0"/>
              <RichText fontSize="48" alignment="Center" text="&lt;b&gt;Le château&lt;/b&gt; — époque 2"/></object>
            <object name="Back"><RectTransform anchorMin="0 0.5" anchorMax="0 0.5" anchoredPosition="70 0" sizeDelta="100 100"/><Image/></object>
            <object name="Menu"><RectTransform anchorMin="1 0.5" anchorMax="1 0.5" anchoredPosition="-70 0" sizeDelta="100 100"/><Image/></object>
          </object>
          <object name="Dial"><RectTransform anchorMin="0.5 0" anchorMax="0.5 0" anchoredPosition="0 150" sizeDelta="260 260"/><Image color="1 1 1 0.9"/>
            <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><RichText fontSize="30" alignment="Center" text="1450"/></object>
          </object>
          <object name="Panel"><RectTransform anchorMin="0.62 0.15" anchorMax="0.98 0.85" sizeDelta="0 0"/><Image color="1 1 1 0.85"/><Mask/>
            <object name="Body"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-40 -40"/>
              <RichText fontSize="28" color="0.1 0.1 0.1 1" text="La tour maîtresse fut élevée au XIIe siècle. &lt;i&gt;Ses murs&lt;/i&gt; font trois mètres d'épaisseur, &lt;color=#aa2200&gt;et la porte&lt;/color&gt; regardait le village.&lt;br&gt;Faites glisser le cadran pour changer d'époque."/></object>
          </object>
          <object name="Slider"><RectTransform anchorMin="0.1 0.05" anchorMax="0.5 0.05" sizeDelta="0 30"/><Image color="0.3 0.3 0.3 1"/>
            <object name="Fill"><RectTransform anchorMin="0 0" anchorMax="0.6 1" sizeDelta="0 0"/><Image color="0.9 0.6 0.1 1"/></object>
            <object name="Handle"><RectTransform anchorMin="0.6 0.5" anchorMax="0.6 0.5" sizeDelta="50 50"/><Image/></object>
          </object>
        </object>)";
    }
    s << "</scene>";
    return s.str();
}

void frame(benchmark::State& state, bool hotspots, bool canvas) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    registerUiTypes();
    render::registerBuiltinShaders();
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    testing::Harness h(o);
    h.loadSceneText(sceneXml(hotspots, canvas));
    h.frames(1);

    auto sky = std::make_shared<Material>("blend", Shaders::find(render::kSkyBlendShader));
    const char* faces[] = {"_FrontTex", "_LeftTex", "_BackTex", "_RightTex", "_UpTex", "_DownTex"};
    for (int f = 0; f < 6; ++f) {
        sky->setTexture(std::string(faces[f]) + "1", gradient("a", kFace, f));
        sky->setTexture(std::string(faces[f]) + "2", gradient("b", kFace, f + 6));
    }
    sky->setFloat("_Blend", 0.4f);
    h.find("Cam")->getComponent<Camera>()->skyMaterial = sky;
    auto icon = Sprite::fromTexture(gradient("icon", 128, 3));
    if (hotspots) {
        for (int i = 0; i < 50; ++i) {
            SceneObject* p = h.find("PictosCanvas/p" + std::to_string(i));
            // Spread around the forward half so most of them are on screen.
            const float theta = -40 + (i % 10) * 9.0f, phi = -15 + (i / 10) * 8.0f;
            p->transform().setLocalRotation(Quat::euler(phi, theta, 0));
            p->transform().setLocalPosition(Quat::euler(phi, theta, 0) * Vec3::forward() * 2000.0f);
            p->getComponent<Image>()->sprite = icon;
        }
        h.find("PictosCanvas")->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    }
    if (canvas) {
        for (const char* path : {"Canvas/TopBar/Back", "Canvas/TopBar/Menu", "Canvas/Slider/Handle"})
            h.find(path)->getComponent<Image>()->sprite = icon;
    }

    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    renderer.renderOffscreen(h.engine(), target);
    glFinish();
    for (auto _ : state) {
        renderer.renderOffscreen(h.engine(), target);
        glFinish();  // the frame is done only when the rasteriser is
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["labels"] = renderer.stats().labels;
}

// The demo's home screen: its scene file with the app's components, texts
// chosen from the content by the tags, as `vestige run` opens it.
void homeScreen(benchmark::State& state, bool signatureOnly) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    vestige::registerAllTypes();
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    o.contentDir = VESTIGE_DEMO_DIR;
    testing::Harness h(o);
    if (!h.loadScene("SCENE_ACCUEIL")) {
        state.SkipWithError("the demo's home scene does not load");
        return;
    }
    h.frames(2);
    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    renderer.renderOffscreen(h.engine(), target);
    glFinish();
    for (auto _ : state) {
        if (signatureOnly) {
            // What an idle loop pays to learn that nothing changed.
            benchmark::DoNotOptimize(renderer.frameWouldChange(h.engine(), kW, kH));
            continue;
        }
        renderer.renderOffscreen(h.engine(), target);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["labels"] = renderer.stats().labels;
    // The home screen's pictures left main memory for this renderer's device
    // copies: the next run loads them again for its own renderer.
    Assets::unloadEverything();
}

void BM_DemoHomeScreen(benchmark::State& state) { homeScreen(state, false); }
void BM_DemoHomeScreenUnchangedCheck(benchmark::State& state) { homeScreen(state, true); }

void BM_BareBlendedSky(benchmark::State& state) { frame(state, false, false); }
void BM_SkyWith50Hotspots(benchmark::State& state) { frame(state, true, false); }
void BM_SkyWithFullUi(benchmark::State& state) { frame(state, false, true); }
void BM_SkyWith50HotspotsAndFullUi(benchmark::State& state) { frame(state, true, true); }

BENCHMARK(BM_DemoHomeScreen)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_DemoHomeScreenUnchangedCheck)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BareBlendedSky)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_SkyWith50Hotspots)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_SkyWithFullUi)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_SkyWith50HotspotsAndFullUi)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
