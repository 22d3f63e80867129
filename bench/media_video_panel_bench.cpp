// The guide's own video panel over a 1080p H.264 video, as the desktop draws
// it: VideoPlayerManager opens the video with the SubRip subtitles of the
// visit's language (libmpv in real time, its pictures and subtitles rendered
// with OpenGL into a texture a VideoImage shows), writes the elapsed and
// remaining times each physics step, and the VideoSlider follows the video
// and switches the play/pause picture; 1920x1080 on Mesa's software
// rasteriser, the process held to the two least busy CPUs. The video (10 s,
// 25 pictures a second) and its subtitles are made into a temporary folder,
// removed afterwards.
//
//   ./media_video_panel_bench
//
// The loop runs as the desktop's does at 60 Hz: engine frame, render, and the
// rest of the 16.7 ms asleep. Counters as in video_frame_bench: "shown" the
// distinct pictures drawn against "expected", "dropped" what libmpv counted
// as dropped, "frame_ms_ui" the frame with the panel closed (median),
// "frame_ms_video" with the panel open while the video plays, "ratio" the
// second over the first, "late_frames" frames over 16.7 ms while playing.
#include "platform/desktop/window.h"
#include "core/tag_manager.h"
#include "media/register_media_types.h"
#include "media/video_player_manager.h"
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

const char* kScene = R"(<scene name="Bench">
  <object name="Tags"><TagManager/></object>
  <object name="Canvas">
  <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
  <object name="Background"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><Image color="0.2 0.25 0.3 1"/></object>
  <object name="TopBar"><RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/><Image color="0.1 0.1 0.1 0.8"/>
    <object name="Title"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-200 0"/>
      <RichText fontSize="48" alignment="Center" text="&lt;b&gt;Le siège&lt;/b&gt; — vidéo"/></object>
  </object>
  <object name="VideoPanel" active="false">
    <RectTransform anchorMin="0.1 0.12" anchorMax="0.9 0.86" sizeDelta="0 0"/><Image color="0 0 0 1"/>
    <object name="Screen" id="screen"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
      <VideoPlayer/><VideoImage/>
      <VideoPlayerManager tempsEcoule="#elapsed/RichText" tempsRestant="#remaining/RichText"/></object>
    <object name="PlayPause" id="pp"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="40 -30" sizeDelta="60 50"/>
      <Image color="1 0.8 0.2 1"/></object>
    <object name="Elapsed" id="elapsed"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="130 -30" sizeDelta="100 50"/>
      <RichText fontSize="32" alignment="Center" text="0.00"/></object>
    <object name="Seek"><RectTransform anchorMin="0 0" anchorMax="1 0" anchoredPosition="0 -30" sizeDelta="-500 30"/>
      <Image color="0.3 0.3 0.3 1"/><Slider fillRect="#fill" handleRect="#handle"/><VideoSlider playPause="#pp/Image"/>
      <object name="Fill" id="fill"><RectTransform anchorMin="0 0" anchorMax="0 1"/><Image color="1 0.8 0.2 1"/></object>
      <object name="Handle" id="handle"><RectTransform anchorMin="0 0" anchorMax="0 1" sizeDelta="20 10"/><Image/></object>
    </object>
    <object name="Remaining" id="remaining"><RectTransform anchorMin="1 0" anchorMax="1 0" anchoredPosition="-130 -30" sizeDelta="110 50"/>
      <RichText fontSize="32" alignment="Center" text="-0.00"/></object>
  </object>
</object></scene>)";

void BM_VideoPanel1080p(benchmark::State& state) {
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
    {
        std::ofstream srt(tmp.path + "/video/siege_FR.srt");
        for (int i = 0; i < kSeconds; ++i)
            srt << i + 1 << "\n00:00:0" << i << ",100 --> 00:00:0" << i << ",900\nLe bélier frappe la porte "
                << i << "\n\n";
    }
    registerMediaTypes();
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
        VideoPlayerManager::instance->playVideo("siege");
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

BENCHMARK(BM_VideoPanel1080p)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
