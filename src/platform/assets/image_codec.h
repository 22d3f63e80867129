#pragma once
// Still-image codecs: JPEG through libjpeg-turbo's TurboJPEG API, PNG through
// libpng's simplified API. Decoders give RGBA8 pixels bottom row first (the
// Texture layout); encoders take the same layout. All are safe to call from
// several threads at once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::image {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, bottom row first
};

// Images larger than this on either side are refused rather than allocated.
constexpr int kMaxSide = 16384;

bool isJpeg(std::span<const std::uint8_t> bytes);
bool isPng(std::span<const std::uint8_t> bytes);

// Null and `error` filled on anything but a complete, valid image: a truncated
// JPEG is an error, not a grey-filled picture.
std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Either of the two, by signature.
std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality = 90);
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace engine::image
