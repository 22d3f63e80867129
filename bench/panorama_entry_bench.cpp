// Entering a POI: from CustomSceneManager.loadScene(n) to the end of the first
// frame that shows all twelve faces (two periods of 2048-pixel JPEG faces, the
// demo's POI 2, period 1 in slot set 1 and period 2 in set 2) in the blend sky,
// drawn by the desktop renderer (decode and upload), beside libjpeg-turbo
// decoding the same twelve JPEG files from memory on the same number of threads.
// Goal: entry within 1.6x of the plain decode, on 2 and on 4 threads.
//
//   LP_NUM_THREADS=2 ./panorama_entry_bench
//
// The faces decode on worker threads while frames go on. BM_PoiEntry runs the
// frames as `vestige run` does: a frame, then, when nothing asks for another,
// sleep until finished work wakes the loop (wake::poke) or a timer is due.
// BM_PoiEntryWhileTurning draws frame after frame, as while the visitor turns
// the view. Counters:
//   first_sight_ms    loadScene to the end of the first frame showing period 1,
//                     beside BM_TurboJpegDecodeSix (period 1's six faces alone)
//   longest_frame_ms  the longest single frame of the entry
//   frames            frames drawn during the entry
//   decode_start_ms   loadScene to the first face a worker starts on
//   handed_over_ms    loadScene to the end of the frame update that hands over
//                     the last face (decoded and with the panorama)
// A frame ends when its drawing is done (glFinish), before the loop sleeps.
// BM_PoiResidentMemory reports the growth of the resident set from the map to
// the POI with all faces shown, against the bytes of its decoded faces (goal
// 1.25x at most); on Mesa's software rasteriser the device copies are in the
// process too, so they count.
#include "app/app.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/assets/background_load.h"
#include "platform/desktop/window.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/wake.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"

#include "bench_window.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using bench::benchWindow;

using namespace engine;
using Clock = std::chrono::steady_clock;

const std::string kContent = VESTIGE_DEMO_CONTENT_DIR;
constexpr int kW = 1920, kH = 1080, kPoi = 2, kFaces = 12;

// Every face of slot sets 1 .. `sets` shows its own period (set s: period s).
bool facesShown(const Material* sky, int sets = 2) {
    if (!sky) return false;
    for (int set = 1; set <= sets; ++set)
        for (int f = 1; f <= 6; ++f) {
            const Texture* t = sky->getTexture(Kovra::Switch360::faceProperty(f, set)).get();
            if (!t || Kovra::Switch360::periodOf(t->name()) != set) return false;
        }
    return true;
}

double residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The blend sky of the panorama scene's camera, once that scene is shown.
Material* sky() {
    SceneObject* cam = testing::findPath("Main Camera");
    Camera* c = cam ? cam->getComponent<Camera>() : nullptr;
    return c ? c->skyMaterial.get() : nullptr;
}

// The demo's managers, the panorama scene's flow and a renderer on the bench
// window, as `vestige run` has them.
struct Entry {
    testing::Harness h;
    CustomSceneManager* flow = nullptr;
    render::Renderer renderer;
    render::RenderTarget target{kW, kH};

    static testing::Harness::Options options() {
        testing::Harness::Options o;
        o.width = kW;
        o.height = kH;
        o.captureLog = false;
        o.contentDir = kContent;
        o.waitForDecodes = false;  // the real thing: frames do not wait for the faces
        return o;
    }
    // A sleeping loop's waker, as the desktop backend installs one.
    std::mutex wakeMutex;
    std::condition_variable woken;
    bool poked = false;
    bool idle = false;  // sleep between frames when nothing moves

    Entry() : h(options()) {
        wake::setWaker([this] {
            {
                std::lock_guard lock(wakeMutex);
                poked = true;
            }
            woken.notify_all();
        });
        Scenes::setFolder(kContent + "/scenes");
        SceneObject* managers = SceneObject::create("Managers");
        managers->addComponent<Kovra::TagManager>();
        managers->addComponent<Data360Manager>();
        flow = managers->addComponent<CustomSceneManager>();
        keepAcrossLoads(managers);
    }
    ~Entry() {
        wake::setWaker(nullptr);
        Assets::unloadEverything();
    }
    // The end of the last frame's drawing, and the decode hook's first call.
    Clock::time_point drawn;
    std::atomic<Clock::rep> firstDecode{0};
    double frame() {
        const auto start = Clock::now();
        h.frames(1);
        afterUpdate = Clock::now();
        // As the desktop loop: a frame that would show what is on screen is not drawn.
        if (!idle || renderer.frameWouldChange(h.engine(), kW, kH))
            renderer.renderOffscreen(h.engine(), target);
        glFinish();
        drawn = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(drawn - start).count();
        const WakeState next = h.engine().wakeState();
        if (idle && !next.frameSoon) {
            std::unique_lock lock(wakeMutex);
            const double wait = std::min(next.secondsToNextWake, 1.0);
            woken.wait_for(lock, std::chrono::duration<double>(wait), [this] { return poked; });
        }
        poked = false;
        return ms;
    }
    Clock::time_point afterUpdate;
    struct Figures {
        double total = 0, firstSight = 0, longest = 0, decodeStart = 0, handedOver = 0;
        int frames = 0;
        bool shown = false;
    };
    // loadScene(kPoi) to the end of the first frame showing all twelve faces.
    Figures enter() {
        Figures f;
        const auto start = Clock::now();
        const auto since = [&](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(t - start).count();
        };
        firstDecode = 0;
        assets_detail::setBeforeBackgroundDecode([this](std::string_view) {
            Clock::rep none = 0;
            firstDecode.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
        });
        flow->loadScene(kPoi);
        for (; f.frames < 2000; ++f.frames) {
            f.longest = std::max(f.longest, frame());
            const double now = since(drawn);
            if (f.handedOver == 0 && allHandedOver()) f.handedOver = since(afterUpdate);
            if (f.firstSight == 0 && facesShown(sky(), 1)) f.firstSight = now;
            if (facesShown(sky())) {
                f.shown = true;
                f.total = now;
                f.decodeStart = since(Clock::time_point(Clock::duration(firstDecode.load())));
                assets_detail::setBeforeBackgroundDecode(nullptr);
                ++f.frames;
                break;
            }
        }
        return f;
    }
    // Every face decoded and with the panorama's blender.
    static bool allHandedOver() {
        const Kovra::Switch360* b = Kovra::Switch360::instance.get();
        return b && b->loadingPeriods.empty() && b->cubemaps.size() >= kFaces;
    }
    void leave() {
        flow->loadScene(-1);
        for (int i = 0; i < 3; ++i) frame();
    }
};

bool setUp(benchmark::State& state) {
    desktop::Window* w = benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return false;
    }
    w->makeCurrent();
    log::setConsole(false);  // the panorama's lines, once per entry, would bury the table
    vestige::registerAllTypes();
    render::registerBuiltinShaders();
    assets::install();
    return true;
}

void poiEntry(benchmark::State& state, bool idle) {
    if (!setUp(state)) return;
    Assets::setDecodeThreads(static_cast<int>(state.range(0)));
    Entry entry;
    entry.idle = idle;
    double longest = 0, firstSight = 0, frames = 0, decodeStart = 0, handedOver = 0;
    int runs = 0;
    for (auto _ : state) {
        const Entry::Figures f = entry.enter();
        if (!f.shown) {
            state.SkipWithError("the faces never showed");
            break;
        }
        state.SetIterationTime(f.total / 1000);
        longest = std::max(longest, f.longest);
        firstSight += f.firstSight;
        decodeStart += f.decodeStart;
        handedOver += f.handedOver;
        frames += f.frames;
        ++runs;
        // Back to the map: the panorama's archives and textures are released.
        entry.leave();
    }
    Assets::setDecodeThreads(0);
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["longest_frame_ms"] = longest;
    state.counters["first_sight_ms"] = runs ? firstSight / runs : 0;
    state.counters["frames"] = runs ? frames / runs : 0;
    state.counters["decode_start_ms"] = runs ? decodeStart / runs : 0;
    state.counters["handed_over_ms"] = runs ? handedOver / runs : 0;
}

void BM_PoiEntry(benchmark::State& state) { poiEntry(state, true); }
void BM_PoiEntryWhileTurning(benchmark::State& state) { poiEntry(state, false); }

// The resident set of the process in the POI with all faces shown (and ten
// frames after, when the decoded pixels have left main memory), against the
// bytes of the decoded faces: from the panorama scene's first frame (the scene
// built, no face decoded yet) and from the map before any visit (with the
// scene's own cost: shaders, fonts, pictos). Measured on the first visit only:
// later ones start from memory the first left mapped.
void BM_PoiResidentMemory(benchmark::State& state) {
    if (!setUp(state)) return;
    Assets::setDecodeThreads(static_cast<int>(state.range(0)));
    Entry entry;
    entry.flow->loadScene(-1);
    for (int i = 0; i < 5; ++i) entry.frame();
    double fromMap = 0, fromScene = 0, faces = 0;
    for (auto _ : state) {
        const double map = residentBytes();
        entry.flow->loadScene(kPoi);
        entry.frame();  // the scene loads
        entry.frame();  // the panorama's first frame: the faces start decoding
        const double scene = residentBytes();
        for (int i = 0; i < 2000 && !facesShown(sky()); ++i) entry.frame();
        for (int i = 0; i < 10; ++i) entry.frame();
        fromMap = residentBytes() - map;
        fromScene = residentBytes() - scene;
        faces = 0;
        for (const auto& t : Kovra::Switch360::instance->cubemaps)
            if (t) faces += double(t->width()) * t->height() * 4;
    }
    Assets::setDecodeThreads(0);
    state.counters["face_mb"] = faces / (1 << 20);
    state.counters["rss_from_scene_mb"] = fromScene / (1 << 20);
    state.counters["rss_from_map_mb"] = fromMap / (1 << 20);
    state.counters["from_scene_vs_faces"] = fromScene / faces;
    state.counters["from_map_vs_faces"] = fromMap / faces;
}

// libjpeg-turbo alone on the same twelve JPEG files (or period 1's six), the
// same RGBA output, a fresh buffer per face.
void turboJpegDecode(benchmark::State& state, int faces) {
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
    jpegs.resize(std::min<std::size_t>(jpegs.size(), static_cast<std::size_t>(faces)));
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

void BM_TurboJpegDecode(benchmark::State& state) { turboJpegDecode(state, kFaces); }
void BM_TurboJpegDecodeSix(benchmark::State& state) { turboJpegDecode(state, 6); }

// First, in a fresh process: later entries reuse memory the earlier left mapped.
BENCHMARK(BM_PoiResidentMemory)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurboJpegDecode)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_TurboJpegDecodeSix)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PoiEntry)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);
BENCHMARK(BM_PoiEntryWhileTurning)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
