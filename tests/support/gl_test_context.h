#pragma once
// A GL context for render tests: a hidden window on SDL's offscreen driver
// (EGL with Mesa's software rasteriser), so the tests need no display server.
// Tests draw into a RenderTarget of the size they need and read its pixels.

#include "platform/desktop/window.h"
#include "platform/render/render_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine::render::testing {

// The window lives until the process ends and is never closed: closing it
// unloads the GL driver, after which leak reports cannot name the driver's own
// start-up allocations (suppressed in gl_test_support.cpp).
inline desktop::Window* sharedTestWindow() {
    static desktop::Window* window = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        desktop::WindowOptions o;
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        o.vsync = false;
        o.videoDriver =
            std::getenv("VESTIGE_TEST_VIDEO_DRIVER") ? std::getenv("VESTIGE_TEST_VIDEO_DRIVER") : "offscreen";
        return desktop::Window::open(o).release();
    }();
    return window;
}

struct Rgba {
    int r, g, b, a;
};

inline Rgba pixelAt(const std::vector<std::uint8_t>& px, int width, int x, int y) {
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

inline bool near(Rgba p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Base fixture: a current context and an offscreen target.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = sharedTestWindow();
        ASSERT_NE(window_, nullptr) << "no GL context: the offscreen video driver with EGL is required";
        window_->makeCurrent();
    }
    desktop::Window* window_ = nullptr;
};

}  // namespace engine::render::testing
