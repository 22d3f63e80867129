// A 1080p H.264 video drawn into the UI as the desktop draws it: libmpv in real
// time, its pictures rendered with OpenGL into a texture that a VideoImage
// shows in a video panel over a full UI canvas, at 1920x1080 on Mesa's
// software rasteriser with two threads, the process held to the two least
// busy CPUs. The video (10 s, 25 pictures a second) is made with ffmpeg into
// a temporary folder, removed afterwards.
//
//   ./video_frame_bench
//
// The loop runs as the desktop's does at 60 Hz: engine frame, render, and the
// rest of the 16.7 ms asleep. Counters: "shown" the distinct pictures drawn
// into the UI against "expected", the video's pictures; "dropped" what libmpv
// counted as dropped (decoder and output) and "first_drop_s" when the first
// one was counted (-1: none), which tells a start-up drop from one in the
// middle; "frame_ms_ui" the frame without the video panel (median),
// "frame_ms_video" with it while the video plays, split into the frames that
// take a new picture and those that show the same one; "ratio" the video
// frame over the UI frame; "late_frames" frames over 16.7 ms while playing.
#include "platform/desktop/window.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_image_drawer.h"

#include "bench_realtime.h"
#include "bench_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;
using bench::ffmpeg;
using bench::holdToTwoCpus;
using bench::median;
using bench::TempFolder;

constexpr int kW = 1920, kH = 1080;
constexpr int kSeconds = 10, kRate = 25;

const char* kScene = R"(<scene name="Bench"><object name="Canvas">
  <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
  <object name="Background"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><Image color="0.2 0.25 0.3 1"/></object>
  <object name="TopBar"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/><Image color="0.1 0.1 0.1 0.8"/>
    <object name="Title"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-200 0"/>
      <RichText fontSize="48" alignment="Center" text="&lt;b&gt;Le siège&lt;/b&gt; — vidéo"/></object>
  </object>
  <object name="VideoPanel" active="false">
    <RectTransform anchorMin="0.1 0.12" anchorMax="0.9 0.86" sizeDelta="0 0"/><Image color="0 0 0 1"/>
    <object name="Screen"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
      <VideoPlayer path="video/siege.mp4" playOnEnable="true"/><VideoImage/></object>
    <object name="Times"><RectTransform anchorMin="0 0" anchorMax="1 0" pivot="0.5 1" sizeDelta="0 60"/>
      <RichText fontSize="32" alignment="Center" text="1.05   -2.14"/></object>
  </object>
</object></scene>)";

void BM_Video1080pDrawnIntoTheUi(benchmark::State& state) {
    holdToTwoCpus();
    desktop::Window* w = bench::benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path + "/video");
    if (tmp.path.empty() || !ffmpeg({"-f", "lavfi", "-i",
                                     "testsrc2=duration=" + std::to_string(kSeconds) +
                                         ":size=1920x1080:rate=" + std::to_string(kRate),
                                     "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g",
                                     "50", tmp.path + "/video/siege.mp4"})) {
        state.SkipWithError("ffmpeg cannot make the video");
        return;
    }
    registerVideoTypes();
    render::registerBuiltinShaders();
    render::registerVideoImageDrawer();
    VideoPlayer::setBackendFactory([] {
        auto o = MpvVideoBackend::desktop(&desktop::Window::glProcAddress);
        o.audio = false;  // no sound card on a build machine
        return MpvVideoBackend::create(o);
    });
    testing::Harness::Options ho;
    ho.width = kW;
    ho.height = kH;
    ho.contentDir = tmp.path;
    testing::Harness h(ho);
    if (!h.loadSceneText(kScene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    render::Renderer renderer;
    render::RenderTarget target(kW, kH);
    auto frame = [&] {
        const auto t0 = Clock::now();
        h.frames(1);
        renderer.renderOffscreen(h.engine(), target);
        glFinish();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto paced = [&](double spent) {
        if (spent < 1.0 / 60) std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60 - spent));
    };
    for (auto _ : state) {
        std::vector<double> ui, video, fresh, same;
        for (int i = 0; i < 120; ++i) {
            const double t = frame();
            ui.push_back(t);
            paced(t);
        }
        SceneObject* panel = h.find("Canvas/VideoPanel");
        panel->setActive(true);
        auto* player = h.find("Canvas/VideoPanel/Screen")->getComponent<VideoPlayer>();
        int finished = 0;
        const Connection c = player->onFinished.addListener([&] { ++finished; });
        std::uint64_t lastSerial = 0;
        int shown = 0, late = 0;
        double firstDrop = -1;
        const auto start = Clock::now();
        while (finished == 0 && Clock::now() - start < std::chrono::seconds(kSeconds + 5)) {
            const double t = frame();
            const bool newPicture = player->frame().serial != lastSerial;
            if (player->isPlaying()) {
                video.push_back(t);
                (newPicture ? fresh : same).push_back(t);
                if (t > 1.0 / 60 + 0.001) ++late;
            }
            if (newPicture) {
                lastSerial = player->frame().serial;
                ++shown;
            }
            if (firstDrop < 0 && player->backend().droppedFrames() > 0)
                firstDrop = std::chrono::duration<double>(Clock::now() - start).count();
            paced(t);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["dropped"] = static_cast<double>(player->backend().droppedFrames());
        state.counters["shown"] = shown;
        state.counters["first_drop_s"] = firstDrop;
        state.counters["expected"] = kSeconds * kRate;
        state.counters["finished"] = finished;
        state.counters["late_frames"] = late;
        state.counters["frame_ms_ui"] = median(ui) * 1000;
        state.counters["frame_ms_video"] = median(video) * 1000;
        state.counters["frame_ms_new_picture"] = median(fresh) * 1000;
        state.counters["frame_ms_same_picture"] = median(same) * 1000;
        state.counters["ratio"] = median(ui) > 0 ? median(video) / median(ui) : 0;
        panel->setActive(false);
    }
    VideoPlayer::setBackendFactory(nullptr);
}

}  // namespace

BENCHMARK(BM_Video1080pDrawnIntoTheUi)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
