/*
 * Follows pictures from encoded bytes to texels and sprites. Most tests build a small image in
 * memory, pack it into an archive and load it back; others construct a texture directly to check
 * its pixel storage, revision and readable state. Texel (0, 0) is the bottom left throughout, both
 * in the images built here and in what is read back.
 */
#include "asset_test_util.h"

using namespace engine;
using namespace assets_test;

namespace {

class TextureTest : public AssetTest {};

// A 4x2 picture: bottom row red, green; top row blue, transparent white.
Bytes quadrantPng() {
    // The callback's y counts from the bottom, so y == 0 gives the red and green row. Four
    // different quadrants make a flip or mirror in either direction visible.
    return image::encodePng(makeImage(4, 2, [](int x, int y) -> std::array<std::uint8_t, 4> {
        if (y == 0)
            return x < 2 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                         : std::array<std::uint8_t, 4>{0, 255, 0, 255};
        return x < 2 ? std::array<std::uint8_t, 4>{0, 0, 255, 255}
                     : std::array<std::uint8_t, 4>{255, 255, 255, 0};
    }));
}

TEST_F(TextureTest, ReadsTexelsOfAPngWithTheOriginBottomLeft) {
    ASSERT_TRUE(assets::writeArchive(dir / "pics", {{"quad.png", quadrantPng()}}));
    auto tex = AssetArchive::open(dir / "pics")->loadAsset<Texture>("quad");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->getPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(tex->getPixel(3, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(tex->getPixel(1, 1), (Color{0, 0, 1, 1}));
    // Only alpha is compared here, since this quadrant is white with zero alpha.
    EXPECT_EQ(tex->getPixel(2, 1).a, 0.0f);
    // Out of range follows the wrap mode.
    EXPECT_EQ(tex->getPixel(9, -3), tex->getPixel(3, 0));  // clamp
    // Clamping pulled (9, -3) to the nearest edge texel, (3, 0). Repeating wraps by the size
    // instead: in a 4x2 picture (4, 2) becomes (0, 0), and x = -1 becomes 3 rather than a negative
    // remainder.
    tex->wrapMode = WrapMode::Repeat;
    EXPECT_EQ(tex->getPixel(4, 2), tex->getPixel(0, 0));
    EXPECT_EQ(tex->getPixel(-1, 0), tex->getPixel(3, 0));
}

TEST_F(TextureTest, ReadsTexelsOfAJpeg) {
    // Left half black, right half white, in 16-texel blocks so that chroma
    // subsampling and the DCT leave the centres of the blocks exact enough.
    Bytes jpeg = image::encodeJpeg(makeImage(32, 16,
                                             [](int x, int) -> std::array<std::uint8_t, 4> {
                                                 const std::uint8_t v = x < 16 ? 0 : 255;
                                                 return {v, v, v, 255};
                                             }),
                                   95);
    ASSERT_TRUE(assets::writeArchive(dir / "pics", {{"half.jpg", jpeg}}));
    auto tex = AssetArchive::open(dir / "pics")->loadAsset<Texture>("half");
    ASSERT_TRUE(tex) << logs.all();
    // JPEG is lossy, so colours are compared with a tolerance, at x = 8 and x = 24, the middles of
    // the black and white halves. Alpha is exact because JPEG stores none and it is filled in as
    // opaque.
    EXPECT_NEAR(tex->getPixel(8, 8).r, 0.0f, 0.05f);
    EXPECT_NEAR(tex->getPixel(24, 8).g, 1.0f, 0.05f);
    EXPECT_EQ(tex->getPixel(24, 8).a, 1.0f);
}

TEST_F(TextureTest, TruncatedOrForeignImagesAreRefused) {
    Bytes jpeg = solidJpeg(64, 64, {10, 20, 30, 255});
    Bytes png = solidPng(64, 64, {10, 20, 30, 255});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The cuts fall at different depths: two thirds into the JPEG there is real image data before
    // the end, while 20 bytes hold no more than the start of its header.
    const std::vector<Case> cases = {
        {"truncated jpeg",
         Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3))},
        {"jpeg header only", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"truncated png", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"text", textBytes("not an image at all")},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) {
        // The same string is passed to the good decode below, so it has to be checked for a
        // message before that call.
        std::string error;
        EXPECT_FALSE(Texture::decode("x", c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A failure must not spoil the decoder for the next, sound picture.
        auto good = Texture::decode("y", jpeg, &error);
        ASSERT_TRUE(good) << c.what << ": " << error;
        EXPECT_EQ(good->width(), 64) << c.what;
    }
}

TEST_F(TextureTest, NonReadableTexturesGiveClearWithOneLine) {
    // Four bytes per texel: 2 x 2 x 4 = 16.
    Texture tex("t", 2, 2, std::vector<std::uint8_t>(16, 255));
    // A write must raise the revision, so that a holder of an older number can tell that the
    // pixels changed.
    const auto rev = tex.revision();
    tex.setPixel(1, 1, Color{0, 0, 0, 1});
    EXPECT_GT(tex.revision(), rev);
    EXPECT_EQ(tex.getPixel(1, 1), (Color{0, 0, 0, 1}));
    tex.makeNonReadable();
    // The texture was white, so a clear result cannot come from the old pixels; the single error
    // belongs to this one read.
    EXPECT_EQ(tex.getPixel(0, 0), Color::clear());
    EXPECT_EQ(logs.errors(), 1);
    Texture other("u", 1, 1);
    EXPECT_NE(tex.id(), other.id());
}

// Pixels taken out (to be freed elsewhere) leave the texture as
// makeNonReadable does, with its size and revision; setPixels brings it back.
TEST_F(TextureTest, TakenPixelsLeaveTheTextureNonReadable) {
    Texture tex("t", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    const auto rev = tex.revision();
    // Taking moves the bytes out whole, in their stored order. A second take below finds nothing
    // and returns an empty vector.
    EXPECT_EQ(tex.takePixels(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(tex.isReadable());
    EXPECT_TRUE(tex.pixels().empty());
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(tex.revision(), rev);
    EXPECT_TRUE(tex.takePixels().empty());
    // The size survived the take, so 2 x 1 x 4 = 8 bytes are enough to make it readable again.
    // Bytes map to 0..1 by dividing by 255.
    tex.setPixels(std::vector<std::uint8_t>(8, 9));
    EXPECT_TRUE(tex.isReadable());
    EXPECT_EQ(tex.getPixel(1, 0).r, 9 / 255.0f);
}

TEST_F(TextureTest, SpritesCoverTheirTextureAtOneHundredTexelsPerUnit) {
    ASSERT_TRUE(assets::writeArchive(dir / "pics", {{"0.png", solidPng(960, 540, {0, 0, 0, 255})}}));
    auto sprite = AssetArchive::open(dir / "pics")->loadAsset<Sprite>("0");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "0");
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 960, 540}));
    // Size is in units, not texels: 960 / 100 = 9.6 and 540 / 100 = 5.4. The pivot is a fraction
    // of the sprite, so 0.5, 0.5 is its centre.
    EXPECT_EQ(sprite->size(), (Vec2{9.6f, 5.4f}));
    EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
    ASSERT_TRUE(sprite->texture());
    EXPECT_EQ(sprite->texture()->width(), 960);
}

}  // namespace
