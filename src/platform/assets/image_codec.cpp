/*
 * Turns JPEG and PNG files held in memory into RGBA8 pixels, and such pixels back into files. A
 * decoder has its library read the header first, checks both sides against kMaxSide, and only then
 * allocates the pixels and decompresses into them. Decoders report failure as an empty optional
 * plus a text through setError; encoders report it as an empty vector. JPEG decoding reuses one
 * decompressor per thread, dropped whenever a TurboJPEG call on it fails, while encoding makes a
 * compressor for each call.
 */
#include "platform/assets/image_codec.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

namespace engine::image {
namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Owns one decompressor, made at the first get() and destroyed with the thread. Pass it by
// reference: a copy would destroy the same handle a second time.
struct TjHandle {
    tjhandle h = nullptr;
    ~TjHandle() {
        if (h) tjDestroy(h);
    }
    // Null when TurboJPEG cannot make a decompressor; `h` then stays null, so the next call tries
    // again.
    tjhandle get() {
        if (!h) h = tjInitDecompress();
        return h;
    }
    // A decode that failed half-way can leave the handle inside a header: the
    // next image would be read on top of it. Start afresh after every failure.
    void discard() {
        if (h) tjDestroy(h);
        h = nullptr;
    }
};

// One decompressor per thread: creating one per image costs more than a small
// image's decode, and handles must not be shared between threads.
TjHandle& threadDecompressor() {
    thread_local TjHandle handle;
    return handle;
}

}  // namespace

bool isJpeg(std::span<const std::uint8_t> b) {
    // The start-of-image marker FF D8, then the FF that opens the next marker. The size test comes
    // first, so shorter input is refused without reading past its end.
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool isPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

std::optional<Image> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    TjHandle& handle = threadDecompressor();
    tjhandle tj = handle.get();
    if (!tj) {
        setError(error, "cannot start the JPEG decoder");
        return std::nullopt;
    }
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (bytes.empty() || tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w,
                                             &h, &subsamp, &colorspace) != 0) {
        // The message lives inside the handle, so it has to be copied out before discard()
        // destroys it.
        setError(error, std::string("not a JPEG image (") + tjGetErrorStr2(tj) + ")");
        handle.discard();
        return std::nullopt;
    }
    // The header was read without an error, so the handle is kept for the next image.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        setError(error,
                 "JPEG image of " + std::to_string(w) + "x" + std::to_string(h) + " texels is too large");
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    // The cast makes the whole product a size_t. At the limit, 16384 x 16384 x 4 is 1,073,741,824
    // bytes.
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Stop on warnings: libjpeg turns a truncated stream into a warning and a grey
    // lower half, which must count as a broken image.
    if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), img.rgba.data(), w, w * 4,
                      h, TJPF_RGBA, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
        setError(error, std::string("broken JPEG data (") + tjGetErrorStr2(tj) + ")");
        handle.discard();
        return std::nullopt;
    }
    return img;
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    png_image png;
    // libpng expects its opaque pointer to be null before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        setError(error, std::string("not a PNG image (") + png.message + ")");
        png_image_free(&png);
        return std::nullopt;
    }
    // Compared as unsigned, so a side too big for an int is refused here, before the casts to int
    // below.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxSide) ||
        png.height > static_cast<png_uint_32>(kMaxSide)) {
        setError(error, "PNG image of " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                            " texels is too large");
        png_image_free(&png);
        return std::nullopt;
    }
    // Reading the header set `format` to the file's own, so this must come after it. It also has
    // to precede the size and stride macros, which compute from it: 3x2 pixels give a stride of 12
    // and a size of 24.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    const png_int_32 stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    // A negative stride makes libpng write the last row first: bottom row first.
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), -stride, nullptr)) {
        setError(error, std::string("broken PNG data (") + png.message + ")");
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return img;
}

// Only the leading bytes choose the decoder. A damaged file with a good signature fails with that
// decoder's own message.
std::optional<Image> decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (isJpeg(bytes)) return decodeJpeg(bytes, error);
    if (isPng(bytes)) return decodePng(bytes, error);
    setError(error, "neither a PNG nor a JPEG image");
    return std::nullopt;
}

// Alpha is lost, as JPEG has none, and 4:2:0 subsampling halves the colour resolution both ways.
// The result is empty when the pixel buffer does not match the sides (2x2 needs exactly 16 bytes)
// or compression fails.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    tjhandle tj = tjInitCompress();
    if (!tj) return out;
    // A null buffer tells TurboJPEG to allocate the output itself, so tjFree must release it,
    // whether or not compression succeeded.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj, image.rgba.data(), image.width, image.width * 4, image.height, TJPF_RGBA, &buf, &size,
                    TJSAMP_420, quality, TJFLAG_BOTTOMUP) == 0)
        out.assign(buf, buf + size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Negative, so that libpng takes the last row in memory as the top of the picture: -12 for a
    // width of 3.
    const png_int_32 stride = -static_cast<png_int_32>(image.width * 4);
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out the size needed; the second one writes the
    // file and sets `size` to the bytes used.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), stride, nullptr)) return out;
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), stride, nullptr))
        out.clear();
    else
        out.resize(size);
    return out;
}

}  // namespace engine::image
