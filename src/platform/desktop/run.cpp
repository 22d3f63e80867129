#include "platform/desktop/run.h"

#include "platform/desktop/input_mapper.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/wake.h"
#include "platform/net/reachability.h"
#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::desktop {

namespace {

// Longest single nap while SDL's sensors are open: SDL then polls instead of
// blocking, so the loop naps in steps of its own instead of SDL's 1 ms.
constexpr Uint32 kSensorNapMs = 10;

// Whether a queued event is one the picture may answer; sensor updates alone
// are not (a camera that follows the gyroscope holds frames of its own).
bool worthAFrame(const SDL_Event& e) { return e.type != SDL_SENSORUPDATE; }

}  // namespace

bool isQuitRequest(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    // The close button, whether or not SDL turns it into a quit as well.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    // Ctrl+Q: full screen, as a kiosk tablet runs, has no close button.
    return e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_q &&
           (e.key.keysym.mod & KMOD_CTRL) != 0;
}

int run(const RunOptions& options) {
    std::string why;
    std::unique_ptr<Window> window = Window::open(options.window, &why);
    if (!window) return kExitNoDisplay;

    Engine engine;
    auto renderer = std::make_unique<render::Renderer>();
    if (!renderer->valid())
        log::error(
            "render: the renderer is incomplete, some drawing is missing (see the shader lines above)");
    InputMapper input;
    net::LinuxReachability network;  // the real default route, read at most once a second
    bool closed = false;

    auto updateScreen = [&] {
        Screen& s = engine.screen();
        s.width = window->pixelWidth();
        s.height = window->pixelHeight();
        s.dpi = window->dpi() * static_cast<float>(window->pixelWidth()) / std::max(1, window->width());
        input.setSizes(window->width(), window->height(), window->pixelWidth(), window->pixelHeight());
    };
    updateScreen();
    bool fullScreen = options.window.fullScreen;

    // A frame that only brings the clock up to date after a sleep reads no
    // events and draws nothing; the frame after it does both.
    bool catchingUp = false;
    bool hadEvents = false;
    bool drew = false;
    // The window's picture must be drawn again: never drawn, exposed, resized.
    bool windowDirty = true;

    engine.pollInput = [&] {
        InputState& s = engine.input();
        input.beginFrame(s);
        hadEvents = false;
        SDL_Event e;
        while (!catchingUp && SDL_PollEvent(&e)) {
            if (worthAFrame(e)) hadEvents = true;
            if (isQuitRequest(e)) closed = true;
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
                updateScreen();
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                windowDirty = true;
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                fullScreen = !fullScreen;
                window->setFullScreen(fullScreen);
                engine.screen().fullScreen = fullScreen;
            }
            input.handle(e, s);
        }
        input.endFrame(s, engine.time().unscaledDeltaTime);
        s.reachability = network.current();
    };
    // A caller that steps frames itself (a tour: fixed time, a hook before
    // each frame) gets every frame it asks for.
    const bool mayIdle = options.idle && options.fixedDeltaTime <= 0 && !options.beforeFrame;
    engine.render = [&] {
        if (catchingUp) return;
        const int w = window->pixelWidth(), h = window->pixelHeight();
        // A frame that runs but shows what is already on screen (a timer, a
        // sensor update, a tap on nothing) keeps the presented picture: no
        // draw and no swap. The window system may have lost the picture
        // (exposed, resized), and then it is drawn again whatever the check says.
        if (mayIdle && !windowDirty && !renderer->frameWouldChange(engine, w, h)) return;
        windowDirty = false;
        render::RenderTarget::bindDefault(w, h);
        renderer->render(engine, w, h);
        if (options.afterRender) options.afterRender(engine, *renderer);
        drew = true;
    };

    // Work finished on another thread wakes a sleeping loop with an event of its own.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        wake::setWaker([wakeEvent] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });

    if (options.setup && !options.setup(engine)) {
        wake::setWaker(nullptr);
        engine.quit();
        return 1;
    }

    // Waits until an event worth a frame is queued or `seconds` pass (forever
    // when infinite); false when the time ran out.
    auto waitForEvent = [&](double seconds) {
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 start = SDL_GetPerformanceCounter();
        for (;;) {
            int ms = -1;
            if (std::isfinite(seconds)) {
                const double left = seconds - static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
                if (left <= 0) return false;
                ms = static_cast<int>(std::ceil(left * 1000));
            }
            bool queued;
            if (input.sensorsOpen() > 0) {
                SDL_Delay(ms < 0 ? kSensorNapMs : std::min<Uint32>(kSensorNapMs, static_cast<Uint32>(ms)));
                SDL_PumpEvents();
                queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
            } else {
                queued = SDL_WaitEventTimeout(nullptr, ms) == 1;
            }
            if (!queued) continue;
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
                // Woken with nothing queued (SDL's own bookkeeping): nap a
                // little rather than spin on it.
                SDL_Delay(1);
                continue;
            }
            // Sensor updates go to the input state without waking the picture.
            SDL_Event e;
            while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                   !worthAFrame(e)) {
                SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
                input.handle(e, engine.input());
            }
            if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
        }
    };

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long frame = 0;
    bool needFrame = true;
    WakeState wakeState;
    while (!closed && !engine.quitRequested()) {
        if (options.maxFrames > 0 && frame >= options.maxFrames) break;
        if (options.beforeFrame && !options.beforeFrame(engine, *renderer, frame)) break;
        if (mayIdle && !needFrame) {
            // Nothing moves: sleep until input or the earliest timer, then
            // bring the clock up to date in one frame that draws nothing, so
            // that timers and fixed steps keep their time while animations
            // that start now begin with an ordinary frame.
            waitForEvent(wakeState.secondsToNextWake);
            const Uint64 woke = SDL_GetPerformanceCounter();
            const float slept = static_cast<float>(woke - last) / static_cast<float>(freq);
            TimeState& t = engine.time();
            const float maxDelta = t.maximumDeltaTime;
            t.maximumDeltaTime = std::max(maxDelta, slept);
            catchingUp = true;
            engine.frame(slept);
            catchingUp = false;
            t.maximumDeltaTime = maxDelta;
            last = woke;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(now - last) / static_cast<float>(freq);
        last = now;
        if (options.fixedDeltaTime > 0) dt = options.fixedDeltaTime;
        drew = false;
        engine.frame(std::min(dt, 0.25f));
        if (drew) window->swap();
        ++frame;
        wakeState = engine.wakeState();
        // Input this frame may show next frame (a touch that ended goes then).
        needFrame = wakeState.frameSoon || hadEvents || input.busy(engine.input());
        // Vsync paces the loop at the display's rate; a lower target rate
        // (the app asks for 60) waits out the rest of its frame.
        const int target = engine.time().targetFrameRate;
        if (target > 0 && options.fixedDeltaTime <= 0 && (needFrame || !mayIdle)) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            const double budget = 1.0 / target;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }
    wake::setWaker(nullptr);
    engine.quit();
    renderer.reset();
    return 0;
}

}  // namespace engine::desktop
