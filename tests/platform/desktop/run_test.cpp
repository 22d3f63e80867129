// The desktop frame loop on SDL's offscreen driver: frames reach the engine
// and the renderer, screenshots can be taken after drawing, and a machine
// without a usable video driver gets the no-display exit code.
#include "platform/desktop/run.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    const auto path = std::filesystem::temp_directory_path() / ("vestige_run_" + std::to_string(getpid()) + ".png");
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

}  // namespace
}  // namespace engine::desktop
