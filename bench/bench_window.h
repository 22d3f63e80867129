#pragma once
// What the GL benchmarks share: one hidden window on SDL's offscreen driver
// (Mesa's software rasteriser on two threads unless LP_NUM_THREADS says
// otherwise), kept for the life of the program, and a patterned texture.

#include "platform/assets/texture.h"
#include "platform/desktop/window.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline engine::desktop::Window* benchWindow() {
    static engine::desktop::Window* w = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        engine::desktop::WindowOptions o;
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        o.vsync = false;
        o.videoDriver = "offscreen";
        return engine::desktop::Window::open(o).release();
    }();
    return w;
}

// A size×size texture whose pattern differs by `seed`, so faces are told apart.
inline std::shared_ptr<engine::Texture> gradient(const std::string& name, int size, int seed) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>((x + seed * 40) & 255);
            p[1] = static_cast<std::uint8_t>((y + seed * 70) & 255);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 255);
            p[3] = 255;
        }
    return std::make_shared<engine::Texture>(name, size, size, px);
}

}  // namespace bench
