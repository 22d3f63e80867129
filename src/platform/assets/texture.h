#pragma once
// A 2D texture decoded to RGBA8 pixels in main memory. The renderer uploads the
// pixels itself: it caches its device copy by (id(), revision()) and frees it from
// the asset's onUnload hook, so this class stays free of GPU code. Once uploaded,
// the main-memory pixels are dropped unless `keepPixels` is set: a picture costs
// its bytes once. Where nothing uploads (the headless backend) they stay.
//
// Rows are stored bottom row first (OpenGL's order), so pixel (x, y) with y = 0 is
// the bottom-left texel, the same origin as screen coordinates.

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class WrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Asset {
public:
    // An image of width x height texels, rgba8 bottom row first; pixels of the
    // wrong size (or none) give a transparent black texture of that size.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba8 = {});

    // Decodes a PNG or JPEG image (told apart by its signature). Null, and `error`
    // filled, when the bytes are not a complete image of either kind.
    static std::shared_ptr<Texture> decode(std::string name, std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }

    // Unique per texture object, never reused; revision() grows with each change of
    // the pixels, so a device copy keyed by both is never stale.
    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }

    // RGBA8, bottom row first; empty once unloaded or made non-readable.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void setPixels(std::vector<std::uint8_t> rgba8);
    void setPixel(int x, int y, Color c);

    // The colour of texel (x, y), components 0..1. Coordinates outside the image
    // follow the wrap mode. A texture that is not readable gives Color::clear() and
    // one error line.
    Color getPixel(int x, int y) const;
    // Sample at normalised (u, v), bilinear, wrap mode applied.
    Color getPixelBilinear(float u, float v) const;

    // Readable textures keep their pixels for getPixel; a renderer calls
    // makeNonReadable() after uploading to drop the main-memory copy, unless
    // `keepPixels` says a rule reads them back. setPixels makes it readable again.
    bool isReadable() const { return readable_ && !pixels_.empty(); }
    void makeNonReadable();
    // As makeNonReadable(), handing the pixels over rather than freeing them:
    // freeing a large picture takes milliseconds the caller may spend elsewhere.
    std::vector<std::uint8_t> takePixels();

    // Keep the pixels in main memory after upload (a hit mask read by getPixel,
    // a texture changed texel by texel).
    bool keepPixels = false;

    // Textures that will be drawn soon (handed over by a background load): a
    // renderer uploads them ahead of their first use, a few per frame, so the
    // frame that first shows them does not pay for all of them at once. Main
    // thread; without a renderer the oldest are forgotten past a few dozen.
    static void queueUpload(const std::shared_ptr<Texture>& texture);
    // The queued textures still alive, oldest first, at most `maxBytes` of
    // pixels (at least one); they leave the queue.
    static std::vector<std::shared_ptr<Texture>> takeQueuedUploads(std::size_t maxBytes);
    static bool uploadsQueued();

    WrapMode wrapMode = WrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;

protected:
    void releaseData() override;

private:
    int wrapCoord(int v, int size) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t revision_ = 1;
    bool readable_ = true;
};

}  // namespace engine
