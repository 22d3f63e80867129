#pragma once
// Draws the six-sided, two-period sky: a cube around the viewer whose faces show
// slot set 1 and slot set 2 of the blend material, mixed by the blend value.
//
// Face storage is two 2D texture arrays of six layers (one per slot set),
// allocated once at the face size and overwritten in place when a slot gets a
// different texture, so switching periods never allocates GPU memory. Layers
// follow the face numbers: 0 front (+z), 1 left (-x), 2 back (-z), 3 right (+x),
// 4 up (+y), 5 down (-y). Each face is seen from inside the cube with its bottom
// row at the bottom: front, left, back and right run left to right as the viewer
// turns right; the up face's bottom edge meets the top of the front face and the
// down face's top edge meets the bottom of the front face.

#include "platform/render/gl.h"
#include "platform/render/shader.h"

#include <array>
#include <cstdint>
#include <span>

namespace engine::render {

class SkyRenderer {
public:
    static constexpr int kFaces = 6;
    static constexpr int kSets = 2;

    SkyRenderer();
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool valid() const { return program_.valid(); }

    // Puts an RGBA8 image (bottom row first) into a slot. `key` identifies the
    // image's content (texture id and revision); a slot already holding that key
    // is left alone. An image of another size than the storage is resampled to
    // it, except when the storage was never filled, when the storage takes its
    // size. set is 0 or 1, face 0..5.
    void setFace(int set, int face, int width, int height, std::span<const std::uint8_t> rgba,
                 std::uint64_t key);
    // Empties a slot (it then shows black) and forgets its key.
    void clearFace(int set, int face);
    std::uint64_t faceKey(int set, int face) const { return keys_[set][face]; }
    int faceSize() const { return size_; }
    // Frees the face storage; the next setFace allocates it again.
    void releaseStorage();
    // Number of times face storage was (re)allocated; for tests and benchmarks.
    int allocations() const { return allocations_; }

    // Draws the cube behind everything. viewRotation: the world→camera matrix
    // without translation; projection: camera projection. Both column-major.
    void draw(const float viewRotation[16], const float projection[16], float blend);

private:
    void allocate(int size);

    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint arrays_[kSets] = {0, 0};
    int size_ = 0;
    int allocations_ = 0;
    std::array<std::array<std::uint64_t, kFaces>, kSets> keys_{};
};

}  // namespace engine::render
