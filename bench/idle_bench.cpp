// What a guide left alone costs: the process CPU (all threads, the software
// rasteriser's included) over 10 idle seconds on the demo's home screen, and
// over 10 seconds of continuous dragging in the same run, as a share of one
// core and as a ratio of the two. Needs a display: bench/idle runs it under a
// private Xvfb.
//
//   idle_bench [--content DIR] [--seconds S] [--draw-always]
//
// --draw-always draws every frame as the loop did before it learnt to sleep:
// the reference the idle figure is read against.
#include "app/app.h"

#include "platform/desktop/run.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

void mouseButton(bool down, int x, int y, Uint32 window) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void mouseMotion(int x, int y, Uint32 window) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

struct Phase {
    double cpu = 0, wall = 0;
    long frames = 0;
    double core() const { return wall > 0 ? cpu / wall : 0; }
};

}  // namespace

int main(int argc, char** argv) {
    std::string content = std::string(VESTIGE_SOURCE_DIR) + "/site/demo";
    double seconds = 10;
    bool drawAlways = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--draw-always")
            drawAlways = true;
        else if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-idle-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    engine::log::setConsole(false);

    vestige::StartOptions options;
    options.contentDir = content;
    options.dataDir = tmpl;
    if (!vestige::configure(options)) return 2;
    vestige::registerAllTypes();

    std::atomic<long> drawn{0};
    std::atomic<bool> ready{false};
    Phase idle, drag;
    std::thread driver;
    std::atomic<Uint32> windowId{0};

    engine::desktop::RunOptions run;
    run.window.width = 1280;
    run.window.height = 720;
    run.idle = !drawAlways;
    const std::string first = vestige::firstScene(options);
    run.setup = [&](engine::Engine& e) {
        windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ready = true;
        return e.loadSceneNow(first);
    };
    run.afterRender = [&](engine::Engine&, engine::render::Renderer&) { ++drawn; };
    driver = std::thread([&] {
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Let the first scene settle (its opening animations, the first upload attempt).
        std::this_thread::sleep_for(std::chrono::seconds(3));
        auto measure = [&](Phase& p, auto&& during) {
            const double c0 = cpuSeconds(), w0 = wallSeconds();
            const long f0 = drawn;
            during();
            p.cpu = cpuSeconds() - c0;
            p.wall = wallSeconds() - w0;
            p.frames = drawn - f0;
        };
        measure(idle, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
        const int cx = 640, cy = 360;
        mouseButton(true, cx, cy, windowId);
        measure(drag, [&] {
            const double start = wallSeconds();
            for (double t = 0; t < seconds; t = wallSeconds() - start) {
                mouseMotion(cx + static_cast<int>(200 * std::cos(t * 3)),
                            cy + static_cast<int>(150 * std::sin(t * 3)), windowId);
                std::this_thread::sleep_for(std::chrono::milliseconds(8));
            }
        });
        mouseButton(false, cx, cy, windowId);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
    });
    const int code = engine::desktop::run(run);
    ready = true;
    driver.join();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    if (code != 0) {
        std::fprintf(stderr, "the window did not open (exit %d)\n", code);
        return code;
    }
    std::printf("%s\n", drawAlways ? "every frame drawn (the reference)" : "drawn when something changes");
    std::printf("idle:     %6.2f%% of a core, %ld frames drawn in %.1f s\n", 100 * idle.core(), idle.frames,
                idle.wall);
    std::printf("dragging: %6.2f%% of a core, %ld frames drawn in %.1f s\n", 100 * drag.core(), drag.frames,
                drag.wall);
    std::printf("idle / dragging: %.2f%%\n", drag.cpu > 0 ? 100 * idle.cpu / drag.cpu : 0.0);
    return 0;
}
