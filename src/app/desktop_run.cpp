#include "app/backends.h"
#include "app/start_error.h"

#include "platform/audio/audio.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/desktop/run.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/headless/scripted_input.h"
#include "platform/headless/tour.h"
#include "platform/location/gpsd_source.h"
#include "platform/location/location.h"
#include "platform/location/track_replay.h"
#include "platform/vision/camera.h"
#include "platform/render/renderer.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/video_image_drawer.h"
#include "platform/video/video_player.h"

#include <cstdlib>
#include <memory>

namespace vestige {

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

namespace {

engine::desktop::WindowOptions windowOptions(bool fullScreen) {
    engine::desktop::WindowOptions w;
    w.title = "vestige";
    w.width = 1280;
    w.height = 720;
    w.fullScreen = fullScreen;
    return w;
}

}  // namespace

int runWindowed(const StartOptions& options, bool fullScreen) {
    startRun(options);
    engine::desktop::RunOptions run;
    run.window = windowOptions(fullScreen);
    const std::string first = firstScene(options);
    const std::string track = options.gpsTrack;
    run.setup = [first, track](engine::Engine& e) {
        // The devices of this machine: sound through SDL (silent when there is no
        // sound card), videos through libmpv in real time with their sound and
        // pictures drawn with OpenGL, battery, volume and brightness from Linux.
        // Tours keep the scripted ones.
        engine::device::Device::useLinux();
        engine::vision::Vision::useLinux();
        engine::audio::Audio::setOutput(engine::audio::SdlAudioOutput::open());
        engine::render::registerVideoImageDrawer();
        engine::VideoPlayer::setBackendFactory([] {
            return engine::MpvVideoBackend::create(
                engine::MpvVideoBackend::desktop(&engine::desktop::Window::glProcAddress));
        });
        // The visitor's position: a recorded walk when one is given, else gpsd.
        if (!track.empty())
            engine::location::Location::use(engine::location::TrackReplay::fromFile(track));
        else
            engine::location::Location::use(engine::location::GpsdSource::fromSettings());
        openFirstScene(e, first);  // or the error screen: the window stays for the staff
        return true;
    };
    const int code = engine::desktop::run(run);
    engine::location::Location::use(nullptr);  // gpsd's reader ends with the window
    engine::audio::Audio::setOutput(nullptr);
    engine::VideoPlayer::setBackendFactory(nullptr);
    engine::device::Device::useHeadless();
    engine::vision::Vision::useHeadless();
    if (code == engine::desktop::kExitNoDisplay)
        engine::log::error(
            "No display: the guide needs a window (set DISPLAY, or play a tour headless with "
            "vestige tour)");
    return code;
}

int runTourWindowed(const StartOptions& options, const std::string& script) {
    std::string text;
    if (!engine::Tour::readFile(script, text)) return 2;
    startRun(options);
    addTourCommands();
    engine::log::startCapture();  // expect-log reads the captured lines
    engine::Tour::installHeadlessSensors();
    engine::vision::Vision::setWaitForResults(true);  // a tour waits for each recognition

    engine::ScriptedInput input;
    engine::TourPlayer player(text, script, input);
    auto state = engine::TourPlayer::State::Running;

    engine::desktop::RunOptions run;
    run.window = windowOptions(false);
    run.window.resizable = false;
    run.window.vsync = false;
    run.window.width = 1920;
    run.window.height = 1080;
    run.fixedDeltaTime = 1.0f / engine::Tour::kFrameRate;
    const std::string first = firstScene(options);
    run.setup = [&](engine::Engine& e) {
        // Videos on the tour's clock, silent, their pictures in the window.
        engine::render::registerVideoImageDrawer();
        engine::VideoPlayer::setBackendFactory([] {
            auto o = engine::MpvVideoBackend::headless();
            o.picture = engine::MpvVideoBackend::Picture::OpenGL;
            o.glProcAddress = &engine::desktop::Window::glProcAddress;
            return engine::MpvVideoBackend::create(o);
        });
        // Scripted touches replace the window's own after it has been read.
        auto windowInput = e.pollInput;
        e.pollInput = [windowInput, &input, &e] {
            if (windowInput) windowInput();
            input.apply(e.input());
        };
        openFirstScene(e, first);
        return true;
    };
    run.beforeFrame = [&](engine::Engine&, engine::render::Renderer&, long) {
        state = player.advance();
        return state == engine::TourPlayer::State::Running;
    };
    run.afterRender = [&](engine::Engine&, engine::render::Renderer& r) {
        if (player.pendingScreenshot.empty()) return;
        if (r.screenshot(player.pendingScreenshot))
            engine::log::info("Screenshot " + player.pendingScreenshot);
        else
            engine::log::error("Screenshot failed: " + player.pendingScreenshot);
        player.pendingScreenshot.clear();
    };
    const int code = engine::desktop::run(run);
    engine::VideoPlayer::setBackendFactory(nullptr);
    if (code == engine::desktop::kExitNoDisplay) {
        engine::log::error("No window could be opened for the tour (is there a display?)");
        return 2;
    }
    if (code != 0) return code;
    // The quit steps (the last statistics save) may log errors of their own.
    if (state == engine::TourPlayer::State::Done && !engine::Tour::checkErrors(text, script))
        state = engine::TourPlayer::State::Failed;
    if (state == engine::TourPlayer::State::Done) engine::log::info("Tour finished: " + script);
    return state == engine::TourPlayer::State::Done ? 0 : 1;
}

}  // namespace vestige
