#include "platform/render/quad_batch.h"

#include <cstddef>
#include <cstring>

namespace engine::render {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform float uBlend2;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (vMode > 1.5) t = mix(t, texture(uTex2, vUv), clamp(uBlend2, 0.0, 1.0));
    else if (vMode > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
    // Masks write the stencil only where their picture is visible.
    if (fragColor.a < 0.002) discard;
}
)";

}  // namespace

QuadBatch::QuadBatch() {
    if (!program_.build("ui", kVertex, kFragment)) return;
    program_.use();
    glUniform1i(program_.uniform("uTex"), 0);
    glUniform1i(program_.uniform("uTex2"), 1);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, mode)));
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    vertices_.reserve(6 * 256);
}

QuadBatch::~QuadBatch() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::begin(const float mvp[16]) {
    vertices_.clear();
    texture_ = white_;
    std::memcpy(mvp_, mvp, sizeof mvp_);
}

void QuadBatch::setMatrix(const float mvp[16]) {
    if (std::memcmp(mvp_, mvp, sizeof mvp_) == 0) return;
    flush();
    std::memcpy(mvp_, mvp, sizeof mvp_);
}

void QuadBatch::setTexture(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

void QuadBatch::setSecondTexture(GLuint texture, float blend) {
    if (texture == 0) texture = white_;
    if (texture == texture2_ && blend == blend2_) return;
    flush();
    texture2_ = texture;
    blend2_ = blend;
}

void QuadBatch::quad(const float c[4][3], float u0, float v0, float u1, float v1, const float rgba[4],
                     float mode) {
    auto vert = [&](int i, float u, float v) {
        return BatchVertex{c[i][0], c[i][1], c[i][2], u, v, rgba[0], rgba[1], rgba[2], rgba[3], mode};
    };
    BatchVertex bl = vert(0, u0, v0), br = vert(1, u1, v0), tr = vert(2, u1, v1), tl = vert(3, u0, v1);
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void QuadBatch::triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
}

void QuadBatch::flush() {
    if (vertices_.empty() || !program_.valid()) {
        vertices_.clear();
        return;
    }
    program_.use();
    glUniformMatrix4fv(program_.uniform("uMvp"), 1, GL_FALSE, mvp_);
    glUniform1f(program_.uniform("uBlend2"), blend2_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture2_ ? texture2_ : white_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(BatchVertex);
    // The buffer grows to the largest batch seen and is then only overwritten.
    if (bytes > capacity_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices_.data(), GL_STREAM_DRAW);
        capacity_ = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine::render
