// The headset's frame: a demo POI in its headset panorama (the blend sky, the
// pictos, the period indicators, the title and the gaze ring) drawn side by
// side, one image per eye, against the same scene drawn once over the whole
// window (the mono frame), at 1920x1080 on Mesa's software rasteriser. The two
// are drawn in turns, blocks of frames each, in the same run, so a busy
// machine slows both alike. The goal: stereo at most 1.15x mono.
//
//   LP_NUM_THREADS=2 ./headset_stereo_bench
//
// Counters: mono_ms and stereo_ms (wall-clock per frame, medians of the
// blocks), stereo_over_mono, and the CPU of the whole process per frame for
// both (the rasteriser threads included), steadier on a busy machine.
#include "app/app.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "platform/assets/assets.h"
#include "platform/desktop/window.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/xr/xr.h"
#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace engine;
using engine::xr::XR;

constexpr int kW = 1920, kH = 1080;
const std::string kContent = VESTIGE_DEMO_CONTENT_DIR;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void stereoFrame(benchmark::State& state, int poi) {
    desktop::Window* w = bench::benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    log::setConsole(false);
    vestige::registerAllTypes();
    render::registerBuiltinShaders();
    assets::install();
    XR::reset();
    {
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
        keepAcrossLoads(managers);
        Data360Manager::gearBuild = true;
        Data360Manager::POInum = poi;
        if (!h.loadScene("SCENE_360_VR")) {
            state.SkipWithError("the headset panorama does not load");
            return;
        }
        h.frames(10);  // the panorama, its faces and its pictos
        render::Renderer renderer;
        render::RenderTarget target(kW, kH);
        auto drawBlock = [&](bool stereo, int frames, double& wallMs, double& cpuMs) {
            XR::setStereoEnabled(stereo);
            h.frames(1);
            renderer.renderOffscreen(h.engine(), target);  // the first frame lays out again
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            const double cpu0 = processCpuMs();
            for (int i = 0; i < frames; ++i) {
                h.frames(1);
                renderer.renderOffscreen(h.engine(), target);
                glFinish();
            }
            wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                frames;
            cpuMs = (processCpuMs() - cpu0) / frames;
        };
        std::vector<double> mono, stereo, monoCpu, stereoCpu;
        for (auto _ : state) {
            double wall = 0, cpu = 0;
            drawBlock(false, 10, wall, cpu);
            mono.push_back(wall);
            monoCpu.push_back(cpu);
            drawBlock(true, 10, wall, cpu);
            stereo.push_back(wall);
            stereoCpu.push_back(cpu);
        }
        const double m = median(mono), s = median(stereo);
        state.counters["mono_ms"] = m;
        state.counters["stereo_ms"] = s;
        state.counters["stereo_over_mono"] = m > 0 ? s / m : 0;
        state.counters["mono_cpu_ms"] = median(monoCpu);
        state.counters["stereo_cpu_ms"] = median(stereoCpu);
        state.counters["stereo_over_mono_cpu"] =
            median(monoCpu) > 0 ? median(stereoCpu) / median(monoCpu) : 0;
        state.counters["draw_calls_stereo"] = renderer.stats().drawCalls;
        XR::reset();
    }
    Assets::unloadEverything();
}

void BM_HeadsetFramePoi1(benchmark::State& state) { stereoFrame(state, 1); }
void BM_HeadsetFramePoi3(benchmark::State& state) { stereoFrame(state, 3); }

BENCHMARK(BM_HeadsetFramePoi1)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadsetFramePoi3)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
