#pragma once
// Collects textured, coloured triangles that share a texture and a transform,
// and draws them in one call. Used for UI images, text glyphs, sliders and
// hotspot quads; a change of texture or matrix flushes the batch first.

#include "platform/render/gl.h"
#include "platform/render/shader.h"

#include <cstdint>
#include <vector>

namespace engine::render {

struct BatchVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float mode;  // 0: texture colour, 1: glyph coverage in the red channel,
                 // 2: texture cross-faded to the second texture
};

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool valid() const { return program_.valid(); }

    // Starts drawing with this column-major matrix (model-view-projection).
    void begin(const float mvp[16]);
    void setMatrix(const float mvp[16]);
    // A texture of 0 samples a white texel.
    void setTexture(GLuint texture);
    // The texture mode-2 vertices fade to, and how far (0..1).
    void setSecondTexture(GLuint texture, float blend);
    // Two triangles from four corners given counter-clockwise from bottom-left
    // (bl, br, tr, tl), with uvs (u0, v0) at bl and (u1, v1) at tr.
    void quad(const float corners[4][3], float u0, float v0, float u1, float v1, const float rgba[4],
              float mode = 0);
    void triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    void flush();
    void end() { flush(); }

    // Statistics since the last resetStats(); for benchmarks.
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }
    GLuint whiteTexture() const { return white_; }

private:
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLuint texture_ = 0;
    GLuint texture2_ = 0;
    float blend2_ = 0;
    float mvp_[16]{};
    std::vector<BatchVertex> vertices_;
    size_t capacity_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine::render
