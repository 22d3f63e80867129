// What a text picto costs a frame: 2,000 text pictos against 2,000 slideshow
// pictos, placed by the picto manager from a list all around the view, drawn
// alternately in the same run (goal: at most 1.2x). A text picto keeps its
// size with the distance to the main camera every frame; a slideshow picto
// does nothing between taps.
//
//   frame      the engine's frame with the render at 1920x1080 on Mesa's
//              software rasteriser (what the visitor waits for)
//   headless   the engine's frame alone (the updates, without the drawing)
//
//   LP_NUM_THREADS=2 ./panorama_picto_kinds_bench
//
// Each case reports the mean milliseconds of the text frame, of the slideshow
// frame and their ratio.
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/picto.h"
#include "panorama/picto_manager.h"
#include "panorama/picto_media.h"
#include "panorama/register_panorama_types.h"
#include "panorama/sprite_scaler.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/desktop/window.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"
#include "temp_dir.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using bench::benchWindow;
using namespace engine;

constexpr int kW = 1920, kH = 1080;
constexpr int kPictos = 2000;

enum Case { kFrame, kHeadless };

// The pictos of one kind all around the visitor: 50 columns of 40 rows.
std::string pictoList(const char* kind, const char* body) {
    std::ostringstream s;
    for (int i = 0; i < kPictos; ++i)
        s << "<" << kind << " theta=\"" << (i % 50) * 7.2 << "\" phi=\"" << -60 + (i / 50) * 3 << "\">"
          << body << "</" << kind << ">";
    return s.str();
}

// A content folder with the demo's picto templates (without their icons), a
// POI whose list has 2,000 pictos of each kind. The camera carries the demo's
// reference distance of text pictos, so both kinds show at one size.
class Site {
public:
    Site() {
        testing::Harness::Options o;
        o.width = kW;
        o.height = kH;
        o.captureLog = false;
        o.contentDir = dir_.path();
        harness_ = std::make_unique<testing::Harness>(o);
        log::setConsole(false);  // a line per picto built
        registerAssetTypes();
        registerUiTypes();
        registerPanoramaTypes();
        assets::install();
        render::registerBuiltinShaders();
        const std::string layer =
            "<prefab><object name=\"PictosCanvas\"><Canvas renderMode=\"world\"/>"
            "<RectTransform localScale=\"0.01 0.01 0.01\"/></object></prefab>";
        const std::string text =
            "<prefab><object name=\"pictoText\"><RectTransform sizeDelta=\"220 220\"/>"
            "<Image color=\"1 1 1 0.9\"/><PictoText floatDistanceToCamInit=\"20\"/></object></prefab>";
        const std::string diapo =
            "<prefab><object name=\"pictoDiapo\"><RectTransform sizeDelta=\"220 220\"/>"
            "<Image color=\"0.9 0.9 1 0.9\"/><PictoDiapo/></object></prefab>";
        assets::writeArchive(dir_.file("pictoprefabs"),
                             {{"PictosCanvas.prefab", {layer.begin(), layer.end()}},
                              {"pictoText.prefab", {text.begin(), text.end()}},
                              {"pictoDiapo.prefab", {diapo.begin(), diapo.end()}}});
        write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
        write("POI1/pictos.xml", "<list>" + pictoList("Text", "<Text>Le [b]pont-levis[/b]</Text>") +
                                     pictoList("Diapo", "<image>herse.jpg</image>") + "</list>");
        Data360Manager::POInum = 1;
    }
    ~Site() {
        harness_.reset();
        Assets::unloadEverything();
    }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    void write(const std::string& rel, const std::string& text) const { dir_.write(rel, text); }
    testing::Harness& h() { return *harness_; }

private:
    vestige::testing::TempDir dir_;
    std::unique_ptr<testing::Harness> harness_;
};

void pictoKinds(benchmark::State& state) {
    const Case c = static_cast<Case>(state.range(0));
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    Site site;
    if (!site.h().loadSceneText(R"(<scene name="Pano360">
          <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>
          <object name="Main Camera" tag="MainCamera"><Camera fieldOfView="60"/><Switch360/>
            <SpriteScaler initialDistanceToCamera="20"/></object></scene>)")) {
        state.SkipWithError("the scene does not load");
        return;
    }
    site.h().frames(3);
    if (Kovra::PictoManager::pictos.size() != 2 * kPictos) {
        state.SkipWithError("the picto manager did not place the 4,000 pictos");
        return;
    }
    // Each kind under a holder of its own in the picto layer, so that one
    // switch shows one kind.
    SceneObject* layer = Kovra::PictoManager::pictos.front()->object().parent();
    SceneObject* texts = SceneObject::createUI("Texts", layer);
    SceneObject* slides = SceneObject::createUI("Slideshows", layer);
    for (auto& ref : Kovra::PictoManager::pictos) {
        Kovra::Picto* p = ref.get();
        SceneObject* holder = dynamic_cast<Kovra::PictoText*>(p) ? texts : slides;
        p->transform().setParent(&holder->transform(), false);
    }

    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    if (c == kFrame)
        site.h().engine().render = [&] {
            renderer.renderOffscreen(site.h().engine(), target);
            glFinish();  // the frame is done only when the rasteriser is
        };
    auto frameOf = [&](SceneObject* on, SceneObject* off) {
        on->setActive(true);
        off->setActive(false);
        const auto start = std::chrono::steady_clock::now();
        site.h().frames(1);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) {  // first frames done, device copies made
        frameOf(texts, slides);
        frameOf(slides, texts);
    }
    double textMs = 0, slideMs = 0;
    int n = 0;
    for (auto _ : state) {
        slideMs += frameOf(slides, texts);
        const double ms = frameOf(texts, slides);
        textMs += ms;
        state.SetIterationTime(ms / 1000);
        ++n;
    }
    site.h().engine().render = nullptr;
    state.counters["text_ms"] = textMs / n;
    state.counters["slideshow_ms"] = slideMs / n;
    state.counters["ratio"] = textMs / slideMs;
}

BENCHMARK(pictoKinds)
    ->Name("BM_2000TextPictosAgainst2000SlideshowPictos")
    ->ArgName("case")
    ->Arg(kFrame)
    ->Arg(kHeadless)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
