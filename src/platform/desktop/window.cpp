/*
 * Brings up SDL video and an OpenGL context for one window, and answers questions about its size
 * and display. A process-wide count starts SDL's video subsystem with the first window and stops
 * it with the last. Opening runs in a fixed order: hints, subsystem, GL attributes, window,
 * context, swap interval. Once the window has been counted, a failing step simply returns and the
 * destructor undoes what exists so far. Sizes and DPI are asked from SDL on each call, so they
 * follow a resize or a move to another display.
 */
#include "platform/desktop/window.h"

#include "platform/engine/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

namespace engine::desktop {

namespace {

// SDL's video subsystem is shared by every window of the process.
int g_videoUsers = 0;

}  // namespace

// The messages passed to fail are built before the half-made window is destroyed, so
// SDL_GetError() still describes the step that failed. On success whyNot is left untouched.
std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* whyNot) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        log::error("desktop: " + why);
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    // SDL reads the driver hint when video starts, so only the first open window's videoDriver has
    // a say; later ones share the running driver. The count is a plain int, so windows have to be
    // opened and destroyed on one thread.
    if (g_videoUsers == 0) {
        // A driver asked for by the caller wins over SDL_VIDEODRIVER in the
        // environment (a plain hint would lose to it).
        if (!options.videoDriver.empty())
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str(), SDL_HINT_OVERRIDE);
        else
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        // Touch and mouse stay apart: the input layer maps the mouse to finger 0 itself.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail(std::string("no display for a window (") + SDL_GetError() +
                        "); set DISPLAY or use the headless tour");
    }
    // Counted only after SDL has started: a failed start above returns with nothing to undo. From
    // here on the destructor of w takes the count back on each early return.
    ++g_videoUsers;
    std::unique_ptr<Window> w(new Window());
    // Without a display SDL falls back to drivers that draw nowhere; a window
    // nobody sees only counts when the caller (or SDL_VIDEODRIVER) asked for it.
    const char* chosen = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for.
    const bool explicitDriver = !options.videoDriver.empty() || (asked && *asked);
    if (!explicitDriver && chosen &&
        (std::string_view(chosen) == "offscreen" || std::string_view(chosen) == "dummy"))
        return fail(std::string("no display for a window (only SDL's ") + chosen +
                    " driver started); set DISPLAY or use the headless tour");

    // SDL chooses the framebuffer format when it creates the window, so these must be set before
    // SDL_CreateWindow. The buffer sizes are minimums; the driver may give more.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) return fail(std::string("window cannot be created: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    // The swap interval and the glGetString calls behind the log line below both act on the
    // current context.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->setVsync(options.vsync);
    log::info("desktop: window " + std::to_string(w->pixelWidth()) + "x" + std::to_string(w->pixelHeight()) +
              " on " + SDL_GetCurrentVideoDriver() + ", " + w->glDescription());
    return w;
}

// Either pointer may be null when open() failed halfway. The context goes before its window, and
// the count drops last because both calls still need the video subsystem.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (--g_videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
void Window::swap() { SDL_GL_SwapWindow(window_); }

// The interval applies to whichever context is current, so with several windows call makeCurrent()
// on this one first.
void Window::setVsync(bool on) {
    // Adaptive sync first; plain vsync when the driver has no adaptive mode.
    if (on) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void Window::setFullScreen(bool on) {
    // The desktop variant keeps the display's video mode and stretches the window over it; 0
    // returns to a normal window.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
// A window 1280 wide on a display scaled by 2 gives 2560 here. When SDL reports no drawable size,
// the size in screen coordinates stands in, as it does for the height.
int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 ? w : width();
}
int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h > 0 ? h : height();
}

// Uses the diagonal DPI alone. A failed display lookup gives a negative index, which must not
// reach SDL_GetDisplayDPI.
float Window::dpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 160;
}

// Creating an OpenGL window loads SDL's GL library, so names can be looked up after open() has
// succeeded.
void* Window::glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

std::string Window::glDescription() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString may return null, which must not be turned into a std::string.
    return std::string(r ? r : "?") + " | " + (v ? v : "?");
}

}  // namespace engine::desktop
