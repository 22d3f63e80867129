/*
 * Holds RGBA8 pictures in main memory, reads and writes their texels, and keeps one process-wide
 * queue of textures waiting for a renderer. Pixels arrive through the constructor, decode() or
 * setPixels(), and the stored array is either empty or exactly width × height × 4 bytes, which the
 * index arithmetic relies on. Both samplers go through wrapCoord() to bring coordinates inside the
 * image. takePixels() and releaseData() empty the array, and a texture without pixels no longer
 * counts as readable. The queue has no lock, so its three functions must run on one thread.
 */
#include "platform/assets/texture.h"

#include "platform/assets/image_codec.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <utility>

namespace engine {
namespace {

// Atomic, so textures built on different threads still get distinct ids.
std::atomic<std::uint64_t> nextTextureId{1};

// Weak references: waiting in the queue does not keep a texture alive, so readers must expect
// expired entries.
std::deque<std::weak_ptr<Texture>>& uploadQueue() {
    static std::deque<std::weak_ptr<Texture>> q;
    return q;
}
// Enough for a few POIs' faces; a backend without a renderer never takes them.
constexpr std::size_t kMaxQueuedUploads = 64;

// Clamps first, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255 rather than
// wrapping round.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba8)
    : Asset(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::move(rgba8)),
      id_(nextTextureId.fetch_add(1)) {
    // The cast comes first so that the product is computed in size_t and not in int.
    const std::size_t want = static_cast<std::size_t>(width_) * height_ * 4;
    if (pixels_.size() != want) pixels_.assign(want, 0);
}

std::shared_ptr<Texture> Texture::decode(std::string name, std::span<const std::uint8_t> bytes,
                                         std::string* error) {
    auto img = image::decode(bytes, error);
    if (!img) return nullptr;
    return std::make_shared<Texture>(std::move(name), img->width, img->height, std::move(img->rgba));
}

void Texture::setPixels(std::vector<std::uint8_t> rgba8) {
    // Unlike the constructor, a wrong size is refused here and the old pixels stay.
    if (rgba8.size() != static_cast<std::size_t>(width_) * height_ * 4) {
        log::error("assets: Texture " + name() + ": setPixels with " + std::to_string(rgba8.size()) +
                   " bytes for " + std::to_string(width_) + "x" + std::to_string(height_));
        return;
    }
    pixels_ = std::move(rgba8);
    readable_ = true;
    ++revision_;
}

// Writes outside the image are dropped, not wrapped as reads are.
void Texture::setPixel(int x, int y, Color c) {
    if (!isReadable() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
    ++revision_;
}

int Texture::wrapCoord(int v, int size) const {
    if (v >= 0 && v < size) return v;
    switch (wrapMode) {
        case WrapMode::Repeat: {
            // In C++ the remainder takes the sign of v: with size 4, -1 % 4 is -1, and adding 4
            // gives texel 3.
            int m = v % size;
            return m < 0 ? m + size : m;
        }
        case WrapMode::Mirror: {
            // One period is the image followed by its reflection, edge texels doubled. With size
            // 4, v = 4 gives 8 - 1 - 4 = 3, and v = -1 becomes 7 and then 0.
            const int period = 2 * size;
            int m = v % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case WrapMode::Clamp:
            break;
    }
    return std::clamp(v, 0, size - 1);
}

Color Texture::getPixel(int x, int y) const {
    if (!isReadable() || width_ == 0 || height_ == 0) {
        log::error("assets: Texture " + name() + " is not readable");
        return Color::clear();
    }
    x = wrapCoord(x, width_);
    y = wrapCoord(y, height_);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::getPixelBilinear(float u, float v) const {
    // Checked here as well, so an unreadable texture logs one line instead of one for each of the
    // four getPixel() calls.
    if (!isReadable() || width_ == 0 || height_ == 0) {
        log::error("assets: Texture " + name() + " is not readable");
        return Color::clear();
    }
    // Texel centres lie at half coordinates. With width 4, u = 0.5 gives fx = 1.5, an even mix of
    // texels 1 and 2.
    const float fx = u * width_ - 0.5f;
    const float fy = v * height_ - 0.5f;
    // floor, not a plain cast: u = 0 gives -0.5, which must become -1 with weight 0.5. getPixel()
    // then wraps the -1.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    const Color a = Color::lerp(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    const Color b = Color::lerp(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return Color::lerp(a, b, ty);
}

void Texture::makeNonReadable() { takePixels(); }

// The revision stays as it is, because the picture has not changed and a device copy made from it
// is still current.
std::vector<std::uint8_t> Texture::takePixels() {
    readable_ = false;
    return std::exchange(pixels_, {});
}

void Texture::queueUpload(const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    auto& q = uploadQueue();
    // Expired entries go first, so they do not push a live texture out at the limit.
    std::erase_if(q, [](const auto& w) { return w.expired(); });
    if (q.size() >= kMaxQueuedUploads) q.pop_front();
    q.push_back(texture);
}

std::vector<std::shared_ptr<Texture>> Texture::takeQueuedUploads(std::size_t maxBytes) {
    std::vector<std::shared_ptr<Texture>> out;
    std::size_t bytes = 0;
    auto& q = uploadQueue();
    while (!q.empty()) {
        auto t = q.front().lock();
        if (t && t->alive() && !t->pixels().empty()) {
            // Stops before the pop, so the texture that does not fit stays at the front for the
            // next call. The first one is taken whatever its size, or a picture larger than
            // maxBytes would block the queue for good.
            if (!out.empty() && bytes + t->pixels().size() > maxBytes) break;
            bytes += t->pixels().size();
            out.push_back(std::move(t));
        }
        // Also reached for expired, unloaded or pixel-less entries, which are dropped without
        // using any of the budget.
        q.pop_front();
    }
    return out;
}

// True does not promise that takeQueuedUploads() returns something: a queued texture may since
// have lost its pixels.
bool Texture::uploadsQueued() {
    auto& q = uploadQueue();
    std::erase_if(q, [](const auto& w) { return w.expired(); });
    return !q.empty();
}

void Texture::releaseData() {
    pixels_.clear();
    // clear() alone keeps the capacity, and so the memory.
    pixels_.shrink_to_fit();
}

}  // namespace engine
