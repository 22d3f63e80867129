#pragma once
// One picture of a camera (or of a picture given in its place): RGBA8, top row
// first, as cameras and image files deliver them. `serial` grows with every new
// picture of a source, so a reader can tell a new frame from the one it has.

#include <cstdint>
#include <vector>

namespace engine::vision {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint64_t serial = 0;

    bool empty() const { return width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4; }
};

}  // namespace engine::vision
