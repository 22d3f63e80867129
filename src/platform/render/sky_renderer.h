#pragma once
// Draws the six-sided, two-period sky: a cube around the viewer whose faces show
// slot set 1 and slot set 2 of the blend material, mixed by the blend value.
//
// Each face is drawn from the device copy of its own texture (the GPU cache's),
// two per face (one of each slot set), so a face costs its pixels once on the
// device whatever the number of periods, and moving a period from one slot set
// to the other only binds other textures: nothing is uploaded or copied. Faces
// follow the face numbers: 0 front (+z), 1 left (-x), 2 back (-z), 3 right (+x),
// 4 up (+y), 5 down (-y). Each face is seen from inside the cube with its bottom
// row at the bottom: front, left, back and right run left to right as the viewer
// turns right; the up face's bottom edge meets the top of the front face and the
// down face's top edge meets the bottom of the front face.

#include "platform/render/gl.h"
#include "platform/render/shader.h"

#include <array>

namespace engine::render {

class SkyRenderer {
public:
    static constexpr int kFaces = 6;
    static constexpr int kSets = 2;
    // The device texture of each slot, [set][face]; 0 shows black.
    using Faces = std::array<std::array<GLuint, kFaces>, kSets>;

    SkyRenderer();
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool valid() const { return program_.valid(); }

    // Draws the cube behind everything. viewRotation: the world→camera matrix
    // without translation; projection: camera projection. Both column-major.
    void draw(const float viewRotation[16], const float projection[16], float blend, const Faces& faces);

private:
    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint black_ = 0;    // a 1x1 opaque black texture for empty slots
    GLuint sampler_ = 0;  // bilinear, clamped to the edges
};

}  // namespace engine::render
