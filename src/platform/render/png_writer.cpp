/*
 * Turns pixels read back from OpenGL into a PNG: checks the size, copies the rows in reverse order
 * with alpha forced to opaque, and hands the copy to libpng's simplified API. The caller's pixels
 * stay untouched.
 */
#include "platform/render/png_writer.h"

#include "platform/engine/log.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace engine::render {

bool writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // The product is formed in size_t, since width * height * 4 could overflow an int. A longer
    // span is accepted and its tail ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log::error("render: screenshot " + path + ": no image to write");
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure here is not reported on its own; the write below then fails and logs.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // PNG rows run top to bottom.
    std::vector<std::uint8_t> flipped(static_cast<size_t>(width) * height * 4);
    const size_t row = static_cast<size_t>(width) * 4;
    // With height 3, source row 0 goes to row 2 and row 1 stays in place.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(height - 1 - y) * row], &rgba[y * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The zero stride tells libpng that the rows are packed without gaps.
    if (!png_image_write_to_file(&image, path.c_str(), 0, flipped.data(), 0, nullptr)) {
        log::error("render: screenshot " + path + " not written: " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine::render
