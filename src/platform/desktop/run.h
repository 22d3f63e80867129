#pragma once
// The desktop frame loop: opens the window, creates the engine and the
// renderer, then each frame fills the engine's input from SDL, runs
// Engine::frame(dt) (which calls the renderer through its render hook) and
// presents the picture, at the engine's target frame rate with vsync.

#include "platform/desktop/window.h"

#include <functional>
#include <string>

namespace engine {
class Engine;
namespace render {
class Renderer;
}
}  // namespace engine

namespace engine::desktop {

// Exit code of run() when no window could be opened (no display): callers may
// fall back to a headless run.
inline constexpr int kExitNoDisplay = 3;

struct RunOptions {
    WindowOptions window;
    // Once, with the engine and a current GL context: load content and the
    // first scene. Returning false ends run() with exit code 1.
    std::function<bool(Engine&)> setup;
    // Before each frame (after input): return false to stop (a tour that has
    // finished). `frame` counts from 0.
    std::function<bool(Engine&, render::Renderer&, long frame)> beforeFrame;
    // After the frame is drawn, before it is shown: screenshots belong here
    // (Renderer::screenshot reads the picture just drawn).
    std::function<void(Engine&, render::Renderer&)> afterRender;
    // > 0: every frame advances the engine by exactly this many seconds (a
    // tour's fixed clock); otherwise by the measured time.
    float fixedDeltaTime = 0;
    // > 0: stop after this many frames.
    long maxFrames = 0;
};

// Returns 0 when the app quit normally, 1 when setup failed, kExitNoDisplay
// when no window could be opened (one log line says why).
int run(const RunOptions& options);

}  // namespace engine::desktop
