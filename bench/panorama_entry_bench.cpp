// Entering a POI: from CustomSceneManager.loadScene(n) to the end of the first
// frame that shows all twelve faces (two periods of 2048-pixel JPEG faces, the
// demo's POI 2) in the blend sky, drawn by the desktop renderer (decode and
// upload), beside libjpeg-turbo decoding the same twelve JPEG files from memory
// on the same number of threads. Goal: entry within 1.6x of the plain decode,
// on 2 and on 4 threads.
//
//   LP_NUM_THREADS=2 ./panorama_entry_bench
//
// "longest_frame_ms" is the longest single frame of the entry: the faces are
// decoded inside one frame (the panorama's first), so that frame holds the
// loop for the whole decode.
#include "app/app.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/desktop/window.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using bench::benchWindow;

using namespace engine;
using Clock = std::chrono::steady_clock;

const std::string kContent = VESTIGE_DEMO_CONTENT_DIR;
constexpr int kW = 1920, kH = 1080, kPoi = 2, kFaces = 12;

bool allFacesShown(const Material* sky) {
    if (!sky) return false;
    for (int set = 1; set <= 2; ++set)
        for (int f = 1; f <= 6; ++f)
            if (!sky->getTexture(Kovra::Switch360::faceProperty(f, set))) return false;
    return true;
}

// The blend sky of the panorama scene's camera, once that scene is shown.
Material* sky() {
    SceneObject* cam = testing::findPath("Main Camera");
    Camera* c = cam ? cam->getComponent<Camera>() : nullptr;
    return c ? c->skyMaterial.get() : nullptr;
}

void BM_PoiEntry(benchmark::State& state) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    vestige::registerAllTypes();
    render::registerBuiltinShaders();
    assets::install();
    Data360Manager::resetStatics();
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    o.contentDir = kContent;
    testing::Harness h(o);
    Scenes::setFolder(kContent + "/scenes");
    SceneObject* managers = SceneObject::create("Managers");
    managers->addComponent<Kovra::TagManager>();
    managers->addComponent<Data360Manager>();
    auto* flow = managers->addComponent<CustomSceneManager>();
    keepAcrossLoads(managers);
    Assets::setDecodeThreads(static_cast<int>(state.range(0)));
    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    double longest = 0;
    for (auto _ : state) {
        flow->loadScene(kPoi);
        for (int frames = 0; frames < 60; ++frames) {
            const auto start = Clock::now();
            h.frames(1);
            renderer.renderOffscreen(h.engine(), target);
            glFinish();
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (allFacesShown(sky())) break;
        }
        if (!allFacesShown(sky())) {
            state.SkipWithError("the faces never showed");
            break;
        }
        state.PauseTiming();
        // Back to the map: the panorama's archives and textures are released.
        flow->loadScene(-1);
        h.frames(3);
        state.ResumeTiming();
    }
    Assets::setDecodeThreads(0);
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["longest_frame_ms"] = longest;
    Kovra::TagManager::instance.reset();
    Data360Manager::resetStatics();
}

// libjpeg-turbo alone on the same twelve JPEG files, the same RGBA output, a
// fresh buffer per face.
void BM_TurboJpegDecode(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> jpegs;
    {
        auto archive = AssetArchive::open(kContent + "/poi_" + std::to_string(kPoi));
        if (!archive) {
            state.SkipWithError("no demo face archive: build vestige_demo_content");
            return;
        }
        for (const auto& e : archive->entryNames()) jpegs.push_back(*archive->readEntry(e));
        archive->unload(true);
    }
    if (jpegs.size() != kFaces) state.SkipWithError("the demo POI does not have twelve faces");
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::vector<std::uint8_t>> out(jpegs.size());
        std::atomic<int> next{0};
        auto work = [&] {
            tjhandle tj = tjInitDecompress();
            for (int i = next++; i < int(jpegs.size()); i = next++) {
                int wd = 0, ht = 0, ss = 0, cs = 0;
                tjDecompressHeader3(tj, jpegs[i].data(), jpegs[i].size(), &wd, &ht, &ss, &cs);
                out[i].resize(std::size_t(wd) * ht * 4);
                tjDecompress2(tj, jpegs[i].data(), jpegs[i].size(), out[i].data(), wd, wd * 4, ht, TJPF_RGBA,
                              TJFLAG_BOTTOMUP);
            }
            tjDestroy(tj);
        };
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        pool.clear();
        benchmark::DoNotOptimize(out.back().data());
    }
    state.counters["threads"] = threads;
}

BENCHMARK(BM_TurboJpegDecode)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PoiEntry)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
