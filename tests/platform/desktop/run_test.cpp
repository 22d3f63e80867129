// The desktop frame loop on SDL's offscreen driver: frames reach the engine
// and the renderer, screenshots can be taken after drawing, a machine without a
// usable video driver gets the no-display exit code, and a still screen sleeps
// (no drawing) until a timer is due, something holds frames, or input comes.
#include "platform/desktop/run.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wake.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

namespace engine::desktop {
namespace {

RunOptions offscreen() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    RunOptions o;
    o.window.width = 160;
    o.window.height = 90;
    o.window.hidden = true;
    o.window.vsync = false;
    o.window.videoDriver = "offscreen";
    return o;
}

TEST(DesktopRun, FramesReachTheEngineAndScreenshotsFollowTheDrawing) {
    RunOptions o = offscreen();
    int setups = 0, before = 0, after = 0;
    bool shot = false;
    Screen seen;
    const auto path =
        std::filesystem::temp_directory_path() / ("vestige_run_" + std::to_string(getpid()) + ".png");
    o.setup = [&](Engine& e) {
        ++setups;
        seen = e.screen();
        return true;
    };
    o.beforeFrame = [&](Engine&, render::Renderer&, long frame) {
        EXPECT_EQ(frame, before);
        ++before;
        return true;
    };
    o.afterRender = [&](Engine&, render::Renderer& r) {
        ++after;
        if (after == 2) shot = r.screenshot(path.string());
    };
    o.fixedDeltaTime = 1 / 60.0f;
    o.maxFrames = 4;
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(seen.width, 160);
    EXPECT_EQ(seen.height, 90);
    EXPECT_TRUE(shot);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST(DesktopRun, BeforeFrameFalseStopsAndFailedSetupIsExitOne) {
    RunOptions o = offscreen();
    int frames = 0;
    o.beforeFrame = [&](Engine&, render::Renderer&, long) { return ++frames < 3; };
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(frames, 3);

    RunOptions bad = offscreen();
    bad.setup = [](Engine&) { return false; };
    EXPECT_EQ(run(bad), 1);
}

TEST(DesktopRun, NoVideoDriverGivesTheNoDisplayCode) {
    log::startCapture();
    RunOptions o = offscreen();
    o.window.videoDriver = "no-such-driver";
    EXPECT_EQ(run(o), kExitNoDisplay);
    EXPECT_TRUE(log::capturedContains("no display for a window"));
    log::stopCapture();
}

TEST(DesktopRun, NoDisplayIsNotAnInvisibleWindow) {
    // With no display and no driver asked for, SDL starts its offscreen
    // driver: a window there is seen by nobody, so it is no window at all.
    log::startCapture();
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    RunOptions o = offscreen();
    o.window.videoDriver.clear();
    o.maxFrames = 2;
    int setups = 0;
    o.setup = [&](Engine&) { return ++setups, true; };
    EXPECT_EQ(run(o), kExitNoDisplay);
    EXPECT_EQ(setups, 0);
    EXPECT_TRUE(log::capturedContains("no display for a window"));
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    log::stopCapture();
}

// Quits the loop after a time, or at the first touch, or after `frames` frames.
struct Quitter : Behaviour {
    float after = 0;
    bool onTouch = false;
    double* quitAt = nullptr;  // engine time when it quit
    void onFirstFrame() override {
        if (after > 0) invoke([this] { quit(); }, after);
    }
    void onFrame() override {
        if (onTouch && !Engine::current().input().touches.empty()) quit();
    }
    void quit() {
        if (quitAt) *quitAt = Engine::current().time().time;
        Engine::current().requestQuit();
    }
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Counts its frames; with `tint`, changes the camera's background every frame
// (a picture that moves).
struct Ticker : Behaviour {
    int* frames = nullptr;
    Camera* tint = nullptr;
    void onFrame() override {
        ++*frames;
        if (tint) tint->backgroundColor.r = tint->backgroundColor.r > 0.5f ? 0.1f : 0.9f;
    }
};

TEST(DesktopRunIdle, AStillScreenIsNotRedrawnAndTimersKeepTheirClock) {
    RunOptions o = offscreen();
    double quitAt = -1;
    int drawn = 0, frames = 0;
    o.setup = [&](Engine&) {
        auto* q = SceneObject::create("Q")->addComponent<Quitter>();
        q->after = 0.6f;
        q->quitAt = &quitAt;
        SceneObject::create("T")->addComponent<Ticker>()->frames = &frames;
        return true;
    };
    o.afterRender = [&](Engine&, render::Renderer&) { ++drawn; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(o), 0);
    const double took = seconds(start);
    // The first frames (the object's creation and first frame), then one
    // frame when the timer is due; drawing every frame would be dozens.
    EXPECT_LE(drawn, 5);
    // Nor does the loop turn meanwhile: nothing polls.
    EXPECT_LE(frames, 6);
    EXPECT_GE(took, 0.55);
    EXPECT_LT(took, 3.0);
    // The sleep counted as engine time: the timer fired at its own time.
    EXPECT_NEAR(quitAt, 0.6, 0.1);
}

struct HoldCase {
    const char* what;
    bool pictureMoves;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.what; }

class DesktopRunHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(DesktopRunHold, FramesComeWhileHeldAndAreDrawnOnlyWhenThePictureChanges) {
    RunOptions o = offscreen();
    int frames = 0, drawn = 0;
    std::optional<wake::Hold> video;
    o.setup = [&](Engine&) {
        SceneObject::create("Q")->addComponent<Quitter>()->after = 0.4f;
        auto* cam = SceneObject::create("Camera")->addComponent<Camera>();
        auto* t = SceneObject::create("T")->addComponent<Ticker>();
        t->frames = &frames;
        if (GetParam().pictureMoves) t->tint = cam;
        video.emplace();
        return true;
    };
    o.afterRender = [&](Engine&, render::Renderer&) { ++drawn; };
    EXPECT_EQ(run(o), 0);
    video.reset();
    EXPECT_GE(frames, 12);  // well over the few frames of a still screen
    if (GetParam().pictureMoves)
        EXPECT_GE(drawn, frames - 1);
    else
        EXPECT_LE(drawn, 2) << "frames that show the same picture are not drawn again";
}

INSTANTIATE_TEST_SUITE_P(Pictures, DesktopRunHold,
                         ::testing::Values(HoldCase{"Still", false}, HoldCase{"Moving", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DesktopRunIdle, InputWakesASleepingLoop) {
    RunOptions o = offscreen();
    std::atomic<Uint32> window{0};
    o.setup = [&](Engine&) {
        auto* q = SceneObject::create("Q")->addComponent<Quitter>();
        q->after = 20;  // a timer far away: only the touch can end this soon
        q->onTouch = true;
        window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        return true;
    };
    std::thread finger([&] {
        // The touch comes once the window is up (on a loaded machine that may
        // take longer than the wait below), and the loop has gone to sleep.
        for (int i = 0; i < 2000 && window == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = 80;
        e.button.y = 45;
        SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(o), 0);
    const double took = seconds(start);
    finger.join();
    EXPECT_GE(took, 0.35);
    EXPECT_LT(took, 5.0);
}

}  // namespace
}  // namespace engine::desktop
