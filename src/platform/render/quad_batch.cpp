/*
 * Gathers coloured, textured triangles in main memory and sends them to the device in as few draw
 * calls as it can. begin() starts an empty batch, quad() and triangle() append to it, and a setter
 * that changes something the waiting vertices depend on flushes them first. Nothing flushes at the
 * end by itself: the caller has to call flush() after the last shape, and before begin(), which
 * discards whatever is still waiting.
 */
#include "platform/render/quad_batch.h"

#include "platform/render/shader_programs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine::render {

QuadBatch::QuadBatch() {
    for (int k = 0; k < kKinds; ++k) {
        // One program that fails to build ends the setup before any buffer exists; valid() then
        // reports false.
        if (!programs_[k].build(uiPrograms()[static_cast<std::size_t>(k)])) return;
        programs_[k].use();
        glUniform1i(programs_[k].location(UiUniform::Tex), 0);
        glUniform1i(programs_[k].location(UiUniform::Tex2), 1);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Attributes 0, 1 and 2 are position, uv and colour, interleaved in BatchVertex. The vertex
    // array remembers this layout and the buffer it reads from, so flush() only has to bind the
    // array.
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, r)));
    glBindVertexArray(0);
    // A single white texel that takes the place of texture name 0 in the setters.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Room for 256 quads of six vertices before the list has to grow.
    vertices_.reserve(6 * 256);
}

QuadBatch::~QuadBatch() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool QuadBatch::valid() const {
    for (const ShaderProgram& p : programs_)
        if (!p.valid()) return false;
    return vao_ != 0;
}

// The kind and the second texture carry over from the previous batch; only the matrix and the main
// texture are set afresh.
void QuadBatch::begin(const float mvp[16]) {
    vertices_.clear();
    opaque_ = true;
    texture_ = white_;
    std::memcpy(mvp_, mvp, sizeof mvp_);
}

void QuadBatch::setMatrix(const float mvp[16]) {
    if (std::equal(mvp, mvp + 16, mvp_)) return;
    // Waiting vertices belong to the old matrix, so they must be drawn before it is overwritten.
    // The same order holds in the other setters.
    flush();
    std::memcpy(mvp_, mvp, sizeof mvp_);
}

void QuadBatch::setKind(BatchKind kind) {
    if (kind == kind_) return;
    flush();
    kind_ = kind;
}

void QuadBatch::setTexture(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture == texture_) return;
    // Solid batches never bind the texture, so shapes around a texture change can stay in one draw
    // call.
    if (kind_ != BatchKind::Solid) flush();
    texture_ = texture;
}

void QuadBatch::setSecondTexture(GLuint texture, float blend) {
    if (texture == 0) texture = white_;
    if (texture == texture2_ && blend == blend2_) return;
    // Only the CrossFade kind reads the second texture and the blend factor, so other kinds need
    // no flush.
    if (kind_ == BatchKind::CrossFade) flush();
    texture2_ = texture;
    blend2_ = blend;
}

void QuadBatch::quad(const float c[4][3], float u0, float v0, float u1, float v1, const float rgba[4]) {
    auto vert = [&](int i, float u, float v) {
        return BatchVertex{c[i][0], c[i][1], c[i][2], u, v, rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    BatchVertex bl = vert(0, u0, v0), br = vert(1, u1, v0), tr = vert(2, u1, v1), tl = vert(3, u0, v1);
    // Two triangles that share the diagonal from the first corner to the third, both wound the
    // same way.
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    // One translucent shape makes the whole batch count as translucent. An 8-bit alpha of 254 is
    // about 0.996 and already falls below the limit.
    opaque_ = opaque_ && rgba[3] >= 0.999f;
}

void QuadBatch::triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
    opaque_ = opaque_ && a.a >= 0.999f && b.a >= 0.999f && c.a >= 0.999f;
}

void QuadBatch::flush() {
    ShaderProgram& program = programs_[static_cast<int>(kind_)];
    if (vertices_.empty() || !program.valid()) {
        vertices_.clear();
        opaque_ = true;
        return;
    }
    // Recorded before the drawing switch is tested, so a pass that only gathers the signature sees
    // the same batches as one that draws.
    if (signature_) {
        signature_->add(kind_);
        signature_->add(texture_);
        signature_->add(texture2_);
        signature_->add(blend2_);
        signature_->add(mvp_);
        signature_->add(vertices_.data(), vertices_.size() * sizeof(BatchVertex));
    }
    if (!drawing_) {
        vertices_.clear();
        opaque_ = true;
        return;
    }
    program.use();
    glUniformMatrix4fv(program.location(UiUniform::Mvp), 1, GL_FALSE, mvp_);
    if (kind_ == BatchKind::CrossFade) {
        glUniform1f(program.location(UiUniform::Blend2), blend2_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture2_ ? texture2_ : white_);
        // Back to unit 0, because the main texture is bound below without choosing a unit.
        glActiveTexture(GL_TEXTURE0);
    }
    if (kind_ != BatchKind::Solid) glBindTexture(GL_TEXTURE_2D, texture_);
    // Opaque plain colour replaces what is below: no need to blend.
    const bool blend = !(kind_ == BatchKind::Solid && opaque_);
    // Blending is only ever switched off here and then put back. A batch that needs it relies on
    // the caller having enabled it and set the blend function.
    GLboolean wasBlending = glIsEnabled(GL_BLEND);
    if (!blend && wasBlending) glDisable(GL_BLEND);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(BatchVertex);
    // The buffer grows to the largest batch seen and is then only overwritten.
    if (bytes > capacity_) {
        // After a 6000-byte batch, one of 4000 bytes takes the other branch and overwrites the
        // start of the buffer; the stale rest is not drawn, as the vertex count limits the call.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices_.data(), GL_STREAM_DRAW);
        capacity_ = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    if (!blend && wasBlending) glEnable(GL_BLEND);
    ++drawCalls_;
    vertices_.clear();
    opaque_ = true;
}

}  // namespace engine::render
