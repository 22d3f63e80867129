#include "platform/render/sky_renderer.h"

#include "platform/engine/log.h"
#include "platform/render/shader_programs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {

namespace {

struct FaceFrame {
    float origin[3];  // corner at uv (0, 0)
    float u[3];       // direction of increasing u (length 2)
    float v[3];       // direction of increasing v (length 2)
};

// Seen from the centre, following the orientation documented in the header.
constexpr FaceFrame kFrames[6] = {
    {{-1, -1, 1}, {2, 0, 0}, {0, 2, 0}},   // front  +z
    {{-1, -1, -1}, {0, 0, 2}, {0, 2, 0}},  // left   -x
    {{1, -1, -1}, {-2, 0, 0}, {0, 2, 0}},  // back   -z
    {{1, -1, 1}, {0, 0, -2}, {0, 2, 0}},   // right  +x
    {{-1, 1, 1}, {2, 0, 0}, {0, 0, -2}},   // up     +y
    {{-1, -1, -1}, {2, 0, 0}, {0, 0, 2}},  // down   -y
};

std::vector<float> cubeVertices() {
    std::vector<float> out;
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        const FaceFrame& fr = kFrames[f];
        for (auto& c : corners) {
            for (int k = 0; k < 3; ++k) out.push_back(fr.origin[k] + fr.u[k] * c[0] + fr.v[k] * c[1]);
            out.push_back(c[0]);
            out.push_back(c[1]);
            out.push_back(static_cast<float>(f));
        }
    }
    return out;
}

// Bilinear resample of an RGBA8 image to size x size.
std::vector<std::uint8_t> resample(int w, int h, std::span<const std::uint8_t> src, int size) {
    std::vector<std::uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        float fy = std::clamp((y + 0.5f) * h / size - 0.5f, 0.0f, static_cast<float>(h - 1));
        int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
        float ty = fy - y0;
        for (int x = 0; x < size; ++x) {
            float fx = std::clamp((x + 0.5f) * w / size - 0.5f, 0.0f, static_cast<float>(w - 1));
            int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w - 1);
            float tx = fx - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) {
                    return static_cast<float>(src[(static_cast<size_t>(yy) * w + xx) * 4 + c]);
                };
                float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                float bot = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                out[(static_cast<size_t>(y) * size + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(top + (bot - top) * ty));
            }
        }
    }
    return out;
}

}  // namespace

SkyRenderer::SkyRenderer() {
    if (!program_.build(skyProgram())) return;
    program_.use();
    glUniform1i(program_.location(SkyUniform::Set1), 0);
    glUniform1i(program_.location(SkyUniform::Set2), 1);
    std::vector<float> verts = cubeVertices();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

SkyRenderer::~SkyRenderer() {
    releaseStorage();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SkyRenderer::releaseStorage() {
    for (GLuint& a : arrays_)
        if (a) {
            glDeleteTextures(1, &a);
            a = 0;
        }
    size_ = 0;
    for (auto& set : keys_) set.fill(0);
}

void SkyRenderer::allocate(int size) {
    releaseStorage();
    size_ = size;
    ++allocations_;
    // Black until filled, so an empty slot never shows driver garbage.
    std::vector<std::uint8_t> black(static_cast<size_t>(size) * size * 4 * kFaces, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    glGenTextures(kSets, arrays_);
    for (GLuint a : arrays_) {
        glBindTexture(GL_TEXTURE_2D_ARRAY, a);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, kFaces, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     black.data());
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped so a face edge never samples the opposite edge.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void SkyRenderer::setFace(int set, int face, int width, int height, std::span<const std::uint8_t> rgba,
                          std::uint64_t key) {
    if (set < 0 || set >= kSets || face < 0 || face >= kFaces) return;
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log::warning("render: sky face without pixels ignored");
        return;
    }
    if (key != 0 && keys_[set][face] == key && arrays_[set]) return;
    // Storage that holds no face yet takes the size of the first one, so a new
    // panorama with larger faces is not squeezed into the previous size.
    bool empty = true;
    for (auto& ks : keys_)
        for (auto k : ks) empty = empty && k == 0;
    int wanted = std::max(width, height);
    if (!arrays_[0] || (empty && size_ != wanted)) allocate(wanted);
    std::vector<std::uint8_t> scaled;
    std::span<const std::uint8_t> data = rgba;
    if (width != size_ || height != size_) {
        scaled = resample(width, height, rgba, size_);
        data = scaled;
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, arrays_[set]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, face, size_, size_, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    data.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    keys_[set][face] = key;
}

void SkyRenderer::clearFace(int set, int face) {
    if (set < 0 || set >= kSets || face < 0 || face >= kFaces || !arrays_[set]) return;
    if (keys_[set][face] == 0) return;
    std::vector<std::uint8_t> black(static_cast<size_t>(size_) * size_ * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    glBindTexture(GL_TEXTURE_2D_ARRAY, arrays_[set]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, face, size_, size_, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    black.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    keys_[set][face] = 0;
}

void SkyRenderer::draw(const float viewRotation[16], const float projection[16], float blend) {
    if (!program_.valid()) return;
    if (!arrays_[0]) allocate(1);
    program_.use();
    glUniformMatrix4fv(program_.location(SkyUniform::View), 1, GL_FALSE, viewRotation);
    glUniformMatrix4fv(program_.location(SkyUniform::Proj), 1, GL_FALSE, projection);
    glUniform1f(program_.location(SkyUniform::Blend), blend);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, arrays_[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, arrays_[1]);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render
