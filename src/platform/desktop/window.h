#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (function
// pointers through libepoxy), high-DPI aware, resizable or full screen. Also
// serves tests and benchmarks as a hidden window on SDL's offscreen driver.

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::desktop {

struct WindowOptions {
    std::string title = "vestige";
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool fullScreen = false;  // desktop-resolution full screen
    bool resizable = true;
    bool hidden = false;  // no window shown (tests, benchmarks)
    bool vsync = true;
    // "offscreen" renders without a display (EGL + Mesa); empty: SDL's choice.
    std::string videoDriver;
};

class Window {
public:
    // Null, with one error line saying why (typically: no display), when SDL
    // or the GL context cannot start. `whyNot` receives the same text.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* whyNot = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void makeCurrent();
    void swap();
    void setVsync(bool on);
    void setFullScreen(bool on);
    void setTitle(const std::string& title);

    // Size in screen coordinates and in framebuffer pixels (larger on high-DPI
    // screens); the renderer draws at the pixel size.
    int width() const;
    int height() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Dots per inch of the display the window is on (160 when unknown).
    float dpi() const;

    SDL_Window* sdl() const { return window_; }
    // An OpenGL function of the current context by name, for libraries that
    // load their own (libmpv's renderer).
    static void* glProcAddress(const char* name);
    // "llvmpipe (LLVM ...) | 4.5 (Core Profile) Mesa ..." for logs.
    std::string glDescription() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine::desktop
