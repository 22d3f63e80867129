#include "platform/desktop/run.h"

#include "platform/desktop/input_mapper.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/reachability.h"
#include "platform/render/renderer.h"

#include <SDL.h>

#include <algorithm>

namespace engine::desktop {

int run(const RunOptions& options) {
    std::string why;
    std::unique_ptr<Window> window = Window::open(options.window, &why);
    if (!window) return kExitNoDisplay;

    Engine engine;
    auto renderer = std::make_unique<render::Renderer>();
    if (!renderer->valid()) log::error("renderer incomplete: some drawing is missing (see the shader lines above)");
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

    engine.pollInput = [&] {
        InputState& s = engine.input();
        input.beginFrame(s);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED))
                updateScreen();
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
    engine.render = [&] {
        render::RenderTarget::bindDefault(window->pixelWidth(), window->pixelHeight());
        renderer->render(engine, window->pixelWidth(), window->pixelHeight());
        if (options.afterRender) options.afterRender(engine, *renderer);
    };

    if (options.setup && !options.setup(engine)) {
        engine.quit();
        return 1;
    }

    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long frame = 0;
    while (!closed && !engine.quitRequested()) {
        if (options.maxFrames > 0 && frame >= options.maxFrames) break;
        if (options.beforeFrame && !options.beforeFrame(engine, *renderer, frame)) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(now - last) / static_cast<float>(freq);
        last = now;
        if (options.fixedDeltaTime > 0) dt = options.fixedDeltaTime;
        engine.frame(std::min(dt, 0.25f));
        window->swap();
        ++frame;
        // Vsync paces the loop at the display's rate; a lower target rate
        // (the app asks for 60) waits out the rest of its frame.
        const int target = engine.time().targetFrameRate;
        if (target > 0 && options.fixedDeltaTime <= 0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            const double budget = 1.0 / target;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }
    engine.quit();
    renderer.reset();
    return 0;
}

}  // namespace engine::desktop
