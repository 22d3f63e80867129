// What a guide left alone costs: the process CPU (all threads, the software
// rasteriser's included) over idle seconds, as a share of one core, against
// continuous turning in the same run, on three screens of the demo site one
// after the other: the home screen, the panorama of POI1 (one period, no
// dial) and the panorama of POI3 with its dial (three periods). Turning is a
// drag round a circle (the view turns all the time; on the home screen the
// drag moves nothing); in the dial's panorama the dial is also turned up and
// down across its periods, and left alone again afterwards. Needs a display: bench/idle runs it under a
// private Xvfb, on the demo content the build generates.
//
//   idle_bench [--content DIR] [--seconds S] [--draw-always]
//
// --draw-always draws every frame as the loop did before it learnt to sleep:
// the reference the idle figures are read against.
#include "app/app.h"
#include "core/custom_scene_manager.h"

#include "platform/desktop/run.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/wake.h"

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
#include <vector>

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
    long frames = 0, drawn = 0;
    double core() const { return wall > 0 ? cpu / wall : 0; }
};

struct Screen {
    const char* name = "";
    int poi = 0;  // for CustomSceneManager::loadScene; 0: stay where the guide opens
    bool hasDial = false;
    Phase idle, turning, dial, idleAfterDial;
};

Screen screen(const char* name, int poi, bool hasDial) {
    Screen s;
    s.name = name;
    s.poi = poi;
    s.hasDial = hasDial;
    return s;
}

constexpr int kWidth = 1280, kHeight = 720;

// The dial of the panorama scene, in window pixels (the canvas scales the
// 1920×1080 reference by 2/3): its centre 290 left of the right edge and 330
// above the bottom, the knob on a circle of radius 200 reference units, at
// 150° (period 1) to 30° (the last period).
struct DialPoint {
    int x, y;
};
DialPoint knobAt(double degrees) {
    const double scale = static_cast<double>(kWidth) / 1920;
    const double cx = kWidth - 290 * scale, cy = kHeight - 330 * scale;
    const double a = degrees * M_PI / 180;
    return {static_cast<int>(std::lround(cx - std::sin(a) * 200 * scale)),
            static_cast<int>(std::lround(cy + std::cos(a) * 200 * scale))};
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = VESTIGE_DEMO_CONTENT_DIR;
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
    if (!std::filesystem::is_directory(content + "/POI1")) {
        std::fprintf(stderr, "no demo content in %s (build the target vestige_demo_content)\n",
                     content.c_str());
        return 2;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-idle-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    engine::log::setConsole(false);

    vestige::StartOptions options;
    options.contentDir = content;
    options.dataDir = tmpl;
    if (!vestige::configure(options)) return 2;
    vestige::registerAllTypes();

    std::vector<Screen> screens = {screen("home screen", 0, false), screen("POI1 panorama", 1, false),
                                   screen("POI3 panorama with the dial", 3, true)};

    std::atomic<long> frames{0}, drawn{0};
    std::atomic<int> goTo{0};  // a POI the main thread should enter
    std::atomic<bool> ready{false};
    std::atomic<Uint32> windowId{0};
    // The driver thread asks for a scene; the frame loop, woken, enters it.
    engine::Engine::addFrameService([&] {
        ++frames;
        if (const int n = goTo.exchange(0))
            if (CustomSceneManager* flow = CustomSceneManager::instance.get()) flow->loadScene(n);
    });

    engine::desktop::RunOptions run;
    run.window.width = kWidth;
    run.window.height = kHeight;
    run.idle = !drawAlways;
    const std::string first = vestige::firstScene(options);
    run.setup = [&](engine::Engine& e) {
        windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ready = true;
        return e.loadSceneNow(first);
    };
    run.afterRender = [&](engine::Engine&, engine::render::Renderer&) { ++drawn; };
    std::thread driver([&] {
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto measure = [&](Phase& p, auto&& during) {
            const double c0 = cpuSeconds(), w0 = wallSeconds();
            const long f0 = frames, d0 = drawn;
            during();
            p.cpu = cpuSeconds() - c0;
            p.wall = wallSeconds() - w0;
            p.frames = frames - f0;
            p.drawn = drawn - d0;
        };
        auto forSeconds = [&](auto&& step) {
            const double start = wallSeconds();
            for (double t = 0; t < seconds; t = wallSeconds() - start) {
                step(t);
                std::this_thread::sleep_for(std::chrono::milliseconds(8));
            }
        };
        for (Screen& s : screens) {
            if (s.poi) {
                goTo = s.poi;
                engine::wake::poke();
            }
            // Let the screen settle: the faces decode, the opening animations
            // play, the first upload attempt goes.
            std::this_thread::sleep_for(std::chrono::seconds(4));
            measure(s.idle, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
            // Turning: a drag round a circle low on the left, clear of the dial
            // and of the picto ahead of the viewer at the centre.
            const int cx = 450, cy = 560;
            mouseButton(true, cx + 200, cy, windowId);
            measure(s.turning, [&] {
                forSeconds([&](double t) {
                    mouseMotion(cx + static_cast<int>(200 * std::cos(t * 3)),
                                cy + static_cast<int>(100 * std::sin(t * 3)), windowId);
                });
            });
            mouseButton(false, cx + 200, cy, windowId);
            if (s.hasDial) {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                // The knob dragged along its circle from period 1 to the last and back.
                const DialPoint start = knobAt(150);
                mouseButton(true, start.x, start.y, windowId);
                measure(s.dial, [&] {
                    forSeconds([&](double t) {
                        const DialPoint p = knobAt(90 + 60 * std::cos(t * 1.5));
                        mouseMotion(p.x, p.y, windowId);
                    });
                });
                mouseButton(false, start.x, start.y, windowId);
                // Let go: the knob snaps (or stays between periods), then rests.
                std::this_thread::sleep_for(std::chrono::seconds(3));
                measure(s.idleAfterDial,
                        [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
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
    std::printf("%s, %dx%d, %.0f s per phase\n",
                drawAlways ? "every frame drawn (the reference)" : "drawn when something changes", kWidth,
                kHeight, seconds);
    auto line = [](const char* what, const Phase& p) {
        std::printf("  %-21s %6.2f%% of a core, %5ld frames run, %5ld drawn in %.1f s\n", what,
                    100 * p.core(), p.frames, p.drawn, p.wall);
    };
    for (const Screen& s : screens) {
        std::printf("%s\n", s.name);
        line("idle:", s.idle);
        line("turning:", s.turning);
        if (s.hasDial) {
            line("dial:", s.dial);
            line("idle after the dial:", s.idleAfterDial);
        }
        std::printf("  idle / turning: %.2f%%\n", s.turning.cpu > 0 ? 100 * s.idle.cpu / s.turning.cpu : 0.0);
    }
    return 0;
}
