/*
 * Draws a sky as the inside of a cube around the viewer, one textured face at a time, with two
 * texture sets that the shader blends. The constructor builds the program, a static vertex buffer,
 * a black fallback texture and a sampler; draw() reuses them and takes just matrices, blend and
 * texture names. The faces sit one unit from the origin, so the view matrix should carry rotation
 * without translation.
 */
#include "platform/render/sky_renderer.h"

#include "platform/engine/log.h"
#include "platform/render/shader_programs.h"

#include <vector>

namespace engine::render {

namespace {

// A face as a corner and two edges: a point is origin + u * s + v * t, with s and t from 0 to 1.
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

// Six vertices per face, each x, y, z, u, v, face index: 216 floats in all. On the front face,
// corner (1, 1) gives (-1+2, -1+2, 1) = (1, 1, 1). Faces are stored in kFrames order, which draw()
// counts on when it picks a vertex range.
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

}  // namespace

SkyRenderer::SkyRenderer() {
    // After a failed build the GL names keep their initial values, and draw() returns before using
    // them.
    if (!program_.build(skyProgram())) return;
    program_.use();
    // Texture units are stored in the program, so setting them once here is enough; draw() binds
    // set 0 to unit 0 and set 1 to unit 1.
    glUniform1i(program_.location(SkyUniform::Face1), 0);
    glUniform1i(program_.location(SkyUniform::Face2), 1);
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
    // The second attribute holds u, v and the face index, starting 12 bytes into the 24-byte
    // vertex.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    const std::uint8_t black[4] = {0, 0, 0, 255};
    glGenTextures(1, &black_);
    glBindTexture(GL_TEXTURE_2D, black_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Whatever a face texture's own settings, the sky samples it bilinear and
    // clamped, so a face edge never samples the opposite edge.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

SkyRenderer::~SkyRenderer() {
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (black_) glDeleteTextures(1, &black_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void SkyRenderer::draw(const float viewRotation[16], const float projection[16], float blend,
                       const Faces& faces) {
    if (!program_.valid()) return;
    program_.use();
    glUniformMatrix4fv(program_.location(SkyUniform::View), 1, GL_FALSE, viewRotation);
    glUniformMatrix4fv(program_.location(SkyUniform::Proj), 1, GL_FALSE, projection);
    glUniform1f(program_.location(SkyUniform::Blend), blend);
    // The sky neither tests nor writes depth, so it must be drawn before what should appear over
    // it. Depth test, blending and culling stay off afterwards; later passes must enable what they
    // need.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (GLuint unit = 0; unit < kSets; ++unit) glBindSampler(unit, sampler_);
    glBindVertexArray(vao_);
    // One draw per face, with its texture of each slot set.
    for (int f = 0; f < kFaces; ++f) {
        for (int set = 0; set < kSets; ++set) {
            glActiveTexture(GL_TEXTURE0 + set);
            // A missing face shows black. A sky with a single set leaves the second one all zeros,
            // so unit 1 gets the black texture throughout.
            glBindTexture(GL_TEXTURE_2D, faces[set][f] ? faces[set][f] : black_);
        }
        // Face f starts at vertex f * 6; the back face, 2, covers vertices 12 to 17.
        glDrawArrays(GL_TRIANGLES, f * 6, 6);
    }
    glBindVertexArray(0);
    // A bound sampler overrides the texture's own filtering and wrapping, so leaving it would
    // affect later draws on these units.
    for (GLuint unit = 0; unit < kSets; ++unit) glBindSampler(unit, 0);
    // Unit 1 is cleared first so that unit 0 ends up active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Restored because the mask also applies to glClear: the next depth clear would otherwise do
    // nothing.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render
