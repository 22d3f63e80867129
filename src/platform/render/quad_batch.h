#pragma once
// Collects coloured triangles that share a kind of drawing, a texture and a
// transform, and draws them in one call. Used for UI images, text glyphs,
// sliders and hotspot quads; a change of kind, texture or matrix flushes.
//
// Each kind has its own small program: on a software rasteriser the cost of a
// UI pixel is mostly its fragment program and its blending, so a plain colour
// never samples a texture, and batches that are entirely opaque plain colour
// are drawn without blending.

#include "platform/render/gl.h"
#include "platform/render/shader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::render {

// A hash of what a frame submits: equal signatures mean the same drawing. FNV
// style, eight bytes a step (the UI's vertices go through it every frame).
struct DrawSignature {
    std::uint64_t value = 1469598103934665603ull;
    void add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            value = (value ^ word) * 1099511628211ull;
            value ^= value >> 29;
        }
        for (; i < bytes; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

struct BatchVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

enum class BatchKind {
    Solid,      // vertex colour only
    Textured,   // texture times vertex colour
    Glyph,      // coverage in the texture's red channel times vertex colour
    CrossFade,  // texture cross-faded to the second texture, times vertex colour
    MaskShape,  // textured, and pixels with no coverage are discarded (stencil writes)
};

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    bool valid() const;

    // Starts drawing with this column-major matrix (model-view-projection).
    void begin(const float mvp[16]);
    void setMatrix(const float mvp[16]);
    void setKind(BatchKind kind);
    // A texture of 0 samples a white texel.
    void setTexture(GLuint texture);
    // The texture CrossFade fades to, and how far (0..1).
    void setSecondTexture(GLuint texture, float blend);
    // Two triangles from four corners given counter-clockwise from bottom-left
    // (bl, br, tr, tl), with uvs (u0, v0) at bl and (u1, v1) at tr.
    void quad(const float corners[4][3], float u0, float v0, float u1, float v1, const float rgba[4]);
    void triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    void flush();
    void end() { flush(); }

    // Statistics since the last resetStats(); for benchmarks.
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }
    GLuint whiteTexture() const { return white_; }
    // Every flushed batch goes into this signature when set.
    void setSignature(DrawSignature* signature) { signature_ = signature; }
    // Off: batches only go into the signature, nothing is drawn.
    void setDrawing(bool drawing) { drawing_ = drawing; }

private:
    static constexpr int kKinds = 5;
    ShaderProgram programs_[kKinds];
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    BatchKind kind_ = BatchKind::Textured;
    GLuint texture_ = 0;
    GLuint texture2_ = 0;
    float blend2_ = 0;
    float mvp_[16]{};
    std::vector<BatchVertex> vertices_;
    bool opaque_ = true;  // every vertex so far has alpha 1
    size_t capacity_ = 0;
    int drawCalls_ = 0;
    DrawSignature* signature_ = nullptr;
    bool drawing_ = true;
};

}  // namespace engine::render
