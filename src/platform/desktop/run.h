#pragma once
// The desktop backend (SDL2, OpenGL 3.3), for Linux desktops and tablets.
//
// What it gives the engine:
//  [x] window      an SDL window, OpenGL 3.3 core through libepoxy, high-DPI,
//                  resizable, F11 full screen; no display: no window (run()
//                  says so, it never draws into a window nobody sees); draws
//                  only when something may have changed, sleeps otherwise;
//                  the close button and Ctrl+Q end the loop, after which the
//                  engine's quit steps run (the app saves its statistics)
//  [x] touch       touch-screen fingers; the left mouse button as finger 0,
//                  ctrl + drag and the wheel as pinches (InputMapper)
//  [x] gyroscope   SDL's gyroscope when the machine has one, open only while
//                  the engine's gyroscope is enabled (SDL polls while it is);
//                  otherwise the arrow keys turn a simulated attitude
//  [x] acceleration  SDL's accelerometer when the machine has one, read with
//                  the gyroscope
//  [x] location    platform/location's service, installed by the app around
//                  run(): gpsd (libgps) on a worker thread, or a recorded
//                  track replayed on the engine clock
//  [x] battery     SDL's power information, every 5 seconds
//  [x] network     reachability from the kernel's default route and the kind
//                  of its interface (platform/net/reachability.h), read at
//                  most once a second
//  [x] audio out   the SDL output device (AudioDevice), which platform/audio's
//                  mixer plays through (SdlAudioOutput)
//  [x] video       platform/video's libmpv backend in real time, its pictures
//                  drawn with OpenGL into textures that VideoImage shows; a
//                  playing video keeps frames coming (wake.h)
//  [x] screenshots Renderer::screenshot of the frame just drawn (afterRender)
//  [x] window brightness  the renderer's dim over the whole frame
//                  (engine::window), which the device layer sets; the app's
//                  device controls use platform/device's Linux set when the
//                  app installs it (vestige run: Device::useLinux)
//
// The frame loop: opens the window, creates the engine and the renderer, then
// each frame fills the engine's input from SDL, runs Engine::frame(dt) (which
// calls the renderer through its render hook) and presents the picture, at the
// engine's target frame rate with vsync. A still guide sleeps: when the engine
// needs no frame (Engine::wakeState) and no finger is down, the loop waits for
// the next event or the earliest timer, draws nothing meanwhile, and on waking
// runs one frame that brings the clock up to date before the one it draws.
// A frame that runs but would show the picture already on screen (a timer
// fired, a sensor moved nothing visible) is neither drawn nor swapped
// (Renderer::frameWouldChange); an exposed or resized window is always drawn.

#include "platform/desktop/window.h"

#include <functional>
#include <string>

union SDL_Event;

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
    // Sleep while nothing moves: a frame is drawn only after input, while the
    // engine says something moves (wake.h), or when a timer or timed wait is
    // due; in between the loop waits for the next event. Off, with a fixed
    // delta time or with a beforeFrame hook (the caller steps frames itself),
    // every loop turn draws a frame.
    bool idle = true;
};

// Returns 0 when the app quit normally, 1 when setup failed, kExitNoDisplay
// when no window could be opened (one log line says why).
int run(const RunOptions& options);

// Whether a window event asks the guide to quit: SDL's quit, the window's
// close button, Ctrl+Q.
bool isQuitRequest(const SDL_Event& e);

}  // namespace engine::desktop
