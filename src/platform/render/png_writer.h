#pragma once
// Writes screenshots as PNG files (libpng).

#include <cstdint>
#include <span>
#include <string>

namespace engine::render {

// rgba: width * height * 4 bytes, bottom row first (as read back from OpenGL).
// The alpha channel is written as opaque: a screenshot shows what the screen
// shows, not the framebuffer's leftover alpha. False and a log line on failure.
bool writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace engine::render
