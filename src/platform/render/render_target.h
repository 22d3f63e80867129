#pragma once
// An offscreen framebuffer (RGBA8 colour, 24-bit depth, 8-bit stencil) for
// screenshots at a chosen size, tests and benchmarks; and pixel read-back of
// whatever framebuffer is bound.

#include "platform/render/gl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height) { resize(width, height); }
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the storage; false (and a log line) when the driver refuses.
    bool resize(int width, int height);
    void bind() const;  // also sets the viewport
    static void bindDefault(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return fbo_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// RGBA8 pixels of the bound framebuffer, bottom row first.
std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace engine::render
