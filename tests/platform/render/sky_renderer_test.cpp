// The two-period sky: which slot set shows at which blend value, which face a
// viewer sees in each direction, and faces of their own sizes side by side.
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
            faces_[0][f] = upload(8, solid(8, kSet1[f][0], kSet1[f][1], kSet1[f][2]));
            faces_[1][f] = upload(8, solid(8, kSet2[f][0], kSet2[f][1], kSet2[f][2]));
        }
    }
    void TearDown() override {
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        sky_.reset();
    }
    // A device texture of a square RGBA8 picture, with settings the sky must
    // override (repeat, no filtering).
    GLuint upload(int size, const std::vector<std::uint8_t>& px) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_.push_back(t);
        return t;
    }
    void drawLooking(Quat look, float blend, float fov = 60) {
        target_.bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mat4 view = Mat4::trs({}, look.inverse(), Vec3::one());
        Mat4 proj = Mat4::perspective(fov, 1, 0.3f, 1000);
        sky_->draw(view.m, proj.m, blend, faces_);
    }
    testing::Rgba centre(Quat look, float blend) {
        drawLooking(look, blend);
        auto px = readPixels(0, 0, 64, 64);
        return pixelAt(px, 64, 32, 32);
    }
    RenderTarget target_;
    std::unique_ptr<SkyRenderer> sky_;
    SkyRenderer::Faces faces_{};
    std::vector<GLuint> textures_;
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
        faces_[0][f] = upload(16, px);
        const float yaw[] = {0, -90, 180, 90};
        // 90° field of view: the face fills the view exactly.
        drawLooking(Quat::euler(0, yaw[f], 0), 0, 90);
        auto img = readPixels(0, 0, 64, 64);
        EXPECT_GT(pixelAt(img, 64, 10, 10).r, 200) << "face " << f << " bottom-left";
        EXPECT_LT(pixelAt(img, 64, 54, 10).r, 50) << "face " << f << " bottom-right";
        EXPECT_LT(pixelAt(img, 64, 10, 54).r, 50) << "face " << f << " top-left";
    }
}

// Each face is drawn from its own texture at its own size: a larger face in
// one slot and the small ones elsewhere show side by side, and a period moved
// from one slot set to the other is only another binding.
TEST_F(SkyTest, FacesOfAnySizeShowFromTheirOwnTextures) {
    faces_[0][0] = upload(32, solid(32, 10, 250, 10));
    EXPECT_TRUE(near(centre(Quat::identity(), 0), 10, 250, 10));
    EXPECT_TRUE(near(centre(Quat::euler(0, 90, 0), 0), kSet1[3][0], kSet1[3][1], kSet1[3][2]));
    faces_[1] = faces_[0];
    EXPECT_TRUE(near(centre(Quat::identity(), 1), 10, 250, 10));
}

// A slot without a texture shows black rather than a previous period.
TEST_F(SkyTest, AnEmptySlotShowsBlack) {
    faces_[1][0] = 0;
    EXPECT_TRUE(near(centre(Quat::identity(), 1), 0, 0, 0));
    auto p = centre(Quat::identity(), 0.5f);
    EXPECT_TRUE(near(p, kSet1[0][0] / 2, kSet1[0][1] / 2, kSet1[0][2] / 2))
        << p.r << "," << p.g << "," << p.b;
}

// A face texture set to repeat is still sampled clamped: its edge texels do
// not bleed in from the opposite edge.
TEST_F(SkyTest, FaceEdgesAreClampedWhateverTheTextureSays) {
    std::vector<std::uint8_t> px = solid(16, 0, 0, 0);
    for (int y = 0; y < 16; ++y) px[(static_cast<size_t>(y) * 16 + 15) * 4 + 1] = 255;  // right column green
    faces_[0][0] = upload(16, px);
    drawLooking(Quat::identity(), 0, 90);
    auto img = readPixels(0, 0, 64, 64);
    EXPECT_LT(pixelAt(img, 64, 0, 32).g, 40) << "the left edge does not sample the right column";
    EXPECT_GT(pixelAt(img, 64, 63, 32).g, 200);
}

}  // namespace
}  // namespace engine::render
