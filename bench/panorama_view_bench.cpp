// The panorama as the visitor looks at it, against references in the same run:
//
//   - a frame at 1920x1080 on Mesa's software rasteriser with the period blend
//     (two periods of 1024-pixel faces through the blender), 50 pictos placed
//     by the picto manager from a list, the dial and the top bar, against the
//     bare blended sky (goal: at most 1.1x);
//   - a period change that rebuilds 100 pictos from the list, headless: the
//     "epoque" tag changes, the refresher rebuilds, one frame runs (goal: at
//     most 1 ms), against a headless frame of the same scene with no change.
//
//   LP_NUM_THREADS=2 ./panorama_view_bench
//
// "Time" is wall-clock per iteration; "CPU" is the CPU time of the whole
// process (the rasteriser threads included).
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/xml_refresher.h"
#include "panorama/picto.h"
#include "panorama/picto_manager.h"
#include "panorama/register_panorama_types.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/assets/material.h"
#include "platform/assets/register_assets_types.h"
#include "platform/assets/texture.h"
#include "platform/desktop/window.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"
#include "temp_dir.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using bench::benchWindow;
using bench::gradient;

using namespace engine;

constexpr int kW = 1920, kH = 1080, kFace = 1024;

// A picto that only stands where the manager places it.
class StillPicto : public Kovra::Picto {
public:
    void init() override {}
};

// A content folder with the picto templates, a POI description naming a picto
// list, and that list; a headless engine on it with the panorama's types.
class Site {
public:
    Site() {
        testing::Harness::Options o;
        o.width = kW;
        o.height = kH;
        o.captureLog = false;
        o.contentDir = dir_.path();
        harness_ = std::make_unique<testing::Harness>(o);
        log::setConsole(false);  // the rebuild's line per picto would be timed with the terminal
        registerAssetTypes();
        registerUiTypes();
        registerPanoramaTypes();
        assets::install();
        render::registerBuiltinShaders();
        if (!Registry::find("StillPicto")) Registry::add<StillPicto>("StillPicto", "Picto");
        const std::string layer =
            "<prefab><object name=\"PictosCanvas\"><Canvas renderMode=\"world\"/>"
            "<RectTransform localScale=\"0.01 0.01 0.01\"/></object></prefab>";
        const std::string picto =
            "<prefab><object name=\"pictoA\"><RectTransform sizeDelta=\"120 120\"/>"
            "<Image color=\"1 1 1 0.9\"/><StillPicto/></object></prefab>";
        assets::writeArchive(dir_.file("pictoprefabs"),
                             {{"PictosCanvas.prefab", {layer.begin(), layer.end()}},
                              {"pictoA.prefab", {picto.begin(), picto.end()}}});
        write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
        Data360Manager::POInum = 1;
    }
    ~Site() {
        harness_.reset();
        Assets::unloadEverything();
    }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    void write(const std::string& rel, const std::string& text) const { dir_.write(rel, text); }
    // `count` pictos spread over the forward half of the view, each with `tags`.
    static std::string pictos(int count, const std::string& tags) {
        std::ostringstream s;
        for (int i = 0; i < count; ++i)
            s << "<A" << (tags.empty() ? "" : " tags=\"" + tags + "\"") << " theta=\"" << -40 + (i % 10) * 9
              << "\" phi=\"" << -15 + (i / 10 % 5) * 8 << "\"/>";
        return s.str();
    }
    testing::Harness& h() { return *harness_; }

private:
    vestige::testing::TempDir dir_;
    std::unique_ptr<testing::Harness> harness_;
};

// The top bar and the dial of the panorama scene, over the view.
constexpr const char* kOverlay =
    R"(<object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
  <object name="TopBar"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/><Image color="0.1 0.1 0.1 0.8"/>
    <object name="Title" tag="PoiName"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-200 0"/>
      <RichText fontSize="48" alignment="Center" text="&lt;b&gt;Le château&lt;/b&gt; — époque 2"/></object>
    <object name="Back"><RectTransform anchorMin="0 0.5" anchorMax="0 0.5" anchoredPosition="70 0" sizeDelta="100 100"/><Image/></object>
    <object name="Menu"><RectTransform anchorMin="1 0.5" anchorMax="1 0.5" anchoredPosition="-70 0" sizeDelta="100 100"/><Image/></object>
  </object>
  <object name="Dial"><RectTransform anchorMin="0.5 0" anchorMax="0.5 0" anchoredPosition="0 150" sizeDelta="260 260"/><Image color="1 1 1 0.9"/>
    <object name="Needle"><RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5" sizeDelta="20 120"/><Image color="0.8 0.2 0.1 1"/></object>
    <object name="Label"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><RichText fontSize="30" alignment="Center" text="1450"/></object>
  </object>
</object>)";

// The frame with the panorama (`full`: pictos, dial, top bar) or the bare blended sky.
void frame(benchmark::State& state, bool full) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    Site site;
    site.write("POI1/pictos.xml", "<list>" + Site::pictos(full ? 50 : 0, "") + "</list>");
    std::string scene = R"(<scene name="Pano360">)";
    if (full) scene += R"(<object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>)";
    scene += R"(<object name="Main Camera"><Camera fieldOfView="60"/><Switch360/></object>)";
    if (full) scene += kOverlay;
    scene += "</scene>";
    if (!site.h().loadSceneText(scene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    auto* cam = testing::findPath("Main Camera")->getComponent<Camera>();
    cam->skyMaterial = std::make_shared<Material>("blend", Shaders::find(Kovra::Switch360::kBlendShader));
    auto* blender = testing::findPath("Main Camera")->getComponent<Kovra::Switch360>();
    site.h().frames(1);
    for (int p = 1; p <= 2; ++p)
        for (int f = 1; f <= 6; ++f)
            blender->cubemaps.emplace_back(
                gradient("POI1_" + std::to_string(p) + "_" + std::to_string(f), kFace, (p - 1) * 6 + f));
    blender->updatePano(1);
    blender->UpdateBlend(0.5f);
    site.h().frames(2);
    if (full && Kovra::PictoManager::pictos.size() != 50) {
        state.SkipWithError("the picto manager did not place the 50 pictos");
        return;
    }

    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    renderer.renderOffscreen(site.h().engine(), target);
    glFinish();
    for (auto _ : state) {
        renderer.renderOffscreen(site.h().engine(), target);
        glFinish();  // the frame is done only when the rasteriser is
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["pictos"] = static_cast<double>(Kovra::PictoManager::pictos.size());
}

// Headless: the panorama scene on a list of 100 pictos for each of two periods;
// each iteration turns to the other period (a rebuild of 100 pictos) or, as the
// reference, runs a frame with nothing changed.
void periodChange(benchmark::State& state, bool change) {
    Site site;
    site.write("POI1/pictos.xml",
               "<list>" + Site::pictos(100, "epoque1") + Site::pictos(100, "epoque2") + "</list>");
    if (!site.h().loadSceneText(R"(<scene name="Pano360">
          <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>
          <object name="Main Camera"><Camera/><Switch360/></object></scene>)")) {
        state.SkipWithError("the scene does not load");
        return;
    }
    Kovra::TagManager::instance->AddTag("epoque", "epoque1");
    Kovra::XMLRefresher::instance->Refresh();
    site.h().frames(3);
    if (Kovra::PictoManager::pictos.size() != 100) {
        state.SkipWithError("the picto manager did not build the 100 pictos of period 1");
        return;
    }
    int period = 1;
    for (auto _ : state) {
        if (change) {
            period = 3 - period;
            Kovra::TagManager::instance->AddTag("epoque", "epoque" + std::to_string(period));
            Kovra::XMLRefresher::instance->Refresh();
        }
        site.h().frames(1);
    }
    state.counters["pictos"] = static_cast<double>(Kovra::PictoManager::pictos.size());
}

void BM_BareBlendedSky(benchmark::State& state) { frame(state, false); }
void BM_PanoramaWith50PictosDialAndTopBar(benchmark::State& state) { frame(state, true); }
void BM_HeadlessFrameNoChange(benchmark::State& state) { periodChange(state, false); }
void BM_PeriodChangeRebuilding100Pictos(benchmark::State& state) { periodChange(state, true); }

BENCHMARK(BM_BareBlendedSky)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PanoramaWith50PictosDialAndTopBar)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_HeadlessFrameNoChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodChangeRebuilding100Pictos)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
