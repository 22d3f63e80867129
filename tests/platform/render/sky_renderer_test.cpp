// The two-period sky: which slot set shows at which blend value, and which face
// a viewer sees in each direction.
#include "platform/render/sky_renderer.h"

#include "gl_test_context.h"
#include "platform/engine/math.h"

#include <array>
#include <vector>

namespace engine::render {
namespace {

using testing::GlTest;
using testing::near;
using testing::pixelAt;

std::vector<std::uint8_t> solid(int size, int r, int g, int b) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(r);
        px[i + 1] = static_cast<std::uint8_t>(g);
        px[i + 2] = static_cast<std::uint8_t>(b);
        px[i + 3] = 255;
    }
    return px;
}

// Distinct colours per face and slot set.
constexpr std::array<std::array<int, 3>, 6> kSet1 = {
    {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}}};
constexpr std::array<std::array<int, 3>, 6> kSet2 = {
    {{40, 40, 40}, {100, 20, 0}, {0, 100, 20}, {20, 0, 100}, {250, 250, 250}, {120, 120, 0}}};

class SkyTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        target_.resize(64, 64);
        sky_ = std::make_unique<SkyRenderer>();
        ASSERT_TRUE(sky_->valid());
        for (int f = 0; f < 6; ++f) {
            auto a = solid(8, kSet1[f][0], kSet1[f][1], kSet1[f][2]);
            auto b = solid(8, kSet2[f][0], kSet2[f][1], kSet2[f][2]);
            sky_->setFace(0, f, 8, 8, a, 100 + f);
            sky_->setFace(1, f, 8, 8, b, 200 + f);
        }
    }
    testing::Rgba centre(Quat look, float blend) {
        target_.bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mat4 view = Mat4::trs({}, look.inverse(), Vec3::one());
        Mat4 proj = Mat4::perspective(60, 1, 0.3f, 1000);
        sky_->draw(view.m, proj.m, blend);
        auto px = readPixels(0, 0, 64, 64);
        return pixelAt(px, 64, 32, 32);
    }
    RenderTarget target_;
    std::unique_ptr<SkyRenderer> sky_;
};

TEST_F(SkyTest, BlendShowsFirstSetAtZeroSecondAtOneAndTheMixBetween) {
    struct Case {
        float blend;
        int r, g, b;
    };
    const Case cases[] = {
        {0.0f, 200, 0, 0},
        {1.0f, 40, 40, 40},
        {0.5f, 120, 20, 20},
    };
    for (const Case& c : cases) {
        auto p = centre(Quat::identity(), c.blend);
        EXPECT_TRUE(near(p, c.r, c.g, c.b)) << "blend " << c.blend << ": " << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(SkyTest, EachDirectionShowsItsFace) {
    struct Case {
        const char* face;
        Quat look;
        int index;
    };
    const Case cases[] = {
        {"front", Quat::euler(0, 0, 0), 0},  {"left", Quat::euler(0, -90, 0), 1},
        {"back", Quat::euler(0, 180, 0), 2}, {"right", Quat::euler(0, 90, 0), 3},
        {"up", Quat::euler(-90, 0, 0), 4},   {"down", Quat::euler(90, 0, 0), 5},
    };
    for (const Case& c : cases) {
        auto p = centre(c.look, 0);
        auto e = kSet1[c.index];
        EXPECT_TRUE(near(p, e[0], e[1], e[2])) << c.face << ": " << p.r << "," << p.g << "," << p.b;
        p = centre(c.look, 1);
        e = kSet2[c.index];
        EXPECT_TRUE(near(p, e[0], e[1], e[2])) << c.face << " (set 2): " << p.r << "," << p.g << "," << p.b;
    }
}

// A face image with a marked corner: its bottom-left quarter must be seen at
// the bottom-left of the view when looking straight at the face.
TEST_F(SkyTest, FacesAreUprightAndNotMirrored) {
    std::vector<std::uint8_t> px = solid(16, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[(static_cast<size_t>(y) * 16 + x) * 4] = 255;  // bottom-left red
    for (int f : {0, 1, 2, 3}) {
        sky_->setFace(0, f, 16, 16, px, 900 + f);
        const float yaw[] = {0, -90, 180, 90};
        target_.bind();
        glClear(GL_COLOR_BUFFER_BIT);
        // 90° field of view: the face fills the view exactly.
        Mat4 view = Mat4::trs({}, Quat::euler(0, yaw[f], 0).inverse(), Vec3::one());
        Mat4 proj = Mat4::perspective(90, 1, 0.3f, 1000);
        sky_->draw(view.m, proj.m, 0);
        auto img = readPixels(0, 0, 64, 64);
        EXPECT_GT(pixelAt(img, 64, 10, 10).r, 200) << "face " << f << " bottom-left";
        EXPECT_LT(pixelAt(img, 64, 54, 10).r, 50) << "face " << f << " bottom-right";
        EXPECT_LT(pixelAt(img, 64, 10, 54).r, 50) << "face " << f << " top-left";
    }
}

TEST_F(SkyTest, ReplacingFacesReusesTheStorage) {
    const int before = sky_->allocations();
    for (int round = 0; round < 3; ++round)
        for (int f = 0; f < 6; ++f) {
            auto px = solid(8, round * 50, 0, 0);
            sky_->setFace(round % 2, f, 8, 8, px, 1000 + round * 10 + f);
        }
    // A face of another size is resampled into the same storage.
    auto big = solid(32, 10, 250, 10);
    sky_->setFace(0, 0, 32, 32, big, 5000);
    EXPECT_EQ(sky_->allocations(), before);
    auto p = centre(Quat::identity(), 0);
    EXPECT_TRUE(near(p, 10, 250, 10));
    EXPECT_EQ(sky_->faceKey(0, 0), 5000u);
}

TEST_F(SkyTest, EmptiedStorageTakesTheNextPanoramasFaceSize) {
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 6; ++f) sky_->clearFace(s, f);
    auto big = solid(32, 0, 0, 250);
    sky_->setFace(0, 0, 32, 32, big, 7000);
    EXPECT_EQ(sky_->faceSize(), 32);
    // A cleared slot shows black rather than the previous period.
    auto p = centre(Quat::identity(), 1);
    EXPECT_TRUE(near(p, 0, 0, 0));
}

TEST_F(SkyTest, FaceWithoutEnoughPixelsIsIgnored) {
    std::vector<std::uint8_t> tooShort(10, 255);
    sky_->setFace(0, 0, 8, 8, tooShort, 42);
    EXPECT_EQ(sky_->faceKey(0, 0), 100u);
    sky_->setFace(2, 0, 8, 8, solid(8, 1, 1, 1), 43);  // no such slot set
    sky_->setFace(0, 6, 8, 8, solid(8, 1, 1, 1), 44);  // no such face
    auto p = centre(Quat::identity(), 0);
    EXPECT_TRUE(near(p, 200, 0, 0));
}

}  // namespace
}  // namespace engine::render
