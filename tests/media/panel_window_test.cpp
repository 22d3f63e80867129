// A framed label panel drawn in a window on the offscreen driver: the frame's
// rim keeps its texel width at the panel's size (sliced, not stretched), its
// centre fills the rest, and the label's text written by the panel shows
// inside the frame.

#include "content_harness.h"
#include "gl_test_context.h"
#include "media/register_media_types.h"
#include "media/text_panel.h"

#include "core/data360_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "temp_dir.h"

#include <filesystem>
#include <fstream>

namespace {

using engine::render::testing::near;
using engine::render::testing::pixelAt;
using engine::render::testing::Rgba;

class PanelWindowTest : public engine::render::testing::GlTest {
protected:
    static constexpr int kW = 240, kH = 120;

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::testing::Harness::Options o;
        o.width = kW;
        o.height = kH;
        harness_ = vestige::testing::contentHarness(dir_.path(), o);
        registerMediaTypes();
        engine::render::registerBuiltinShaders();
        renderer_ = std::make_unique<engine::render::Renderer>();
        ASSERT_TRUE(renderer_->valid());
    }
    void TearDown() override {
        renderer_.reset();
        harness_.reset();
        engine::Assets::unloadEverything();
    }
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) { dir_.write(rel, bytes); }
    // A 32 x 32 frame: a red rim 8 texels wide round a blue centre.
    void writeFrame() {
        engine::image::Image img;
        img.width = img.height = 32;
        img.rgba.resize(32 * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool rim = x < 8 || y < 8 || x >= 24 || y >= 24;
                std::uint8_t* p = &img.rgba[std::size_t(y * 32 + x) * 4];
                p[0] = rim ? 220 : 20, p[1] = 20, p[2] = rim ? 20 : 200, p[3] = 255;
            }
        write("ui/frame.png", engine::image::encodePng(img));
        const std::string settings = R"(<sprite border="8 8 8 8"/>)";
        write("ui/frame.sprite", {settings.begin(), settings.end()});
    }
    std::vector<std::uint8_t> draw() {
        target_.resize(kW, kH);
        renderer_->renderOffscreen(harness_->engine(), target_);
        return renderer_->readFrame();
    }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::unique_ptr<engine::render::Renderer> renderer_;
    engine::render::RenderTarget target_;
};

TEST_F(PanelWindowTest, AFramedLabelShowsItsTextInsideASlicedFrame) {
    writeFrame();
    ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="S">
      <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="240 120"/>
        <RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="TextPanel"><RectTransform anchorMin="0 0" anchorMax="1 1"/><TextPanel/>
          <object name="Cartel"><RectTransform anchorMin="0 0" anchorMax="1 1" offsetMin="20 20" offsetMax="-20 -20"/>
            <Image sprite="content:ui/frame.png" type="sliced"/>
            <object name="Text"><RectTransform anchorMin="0 0" anchorMax="1 1" offsetMin="12 12" offsetMax="-12 -12"/>
              <RichText text="" fontSize="40" alignment="Center" color="1 1 1 1"/></object>
          </object>
        </object>
      </object></scene>)"));
    harness_->frames(1);
    Kovra::TextPanel* panel = Kovra::TextPanel::instance.get();
    ASSERT_NE(panel, nullptr);
    panel->setCartelText("<b>HH</b>");
    harness_->frames(1);
    const auto px = draw();

    // Along the middle row: outside, the rim (8 wide at any size), the centre.
    const int y = kH / 2;

    const Rgba outside = pixelAt(px, kW, 10, y);
    EXPECT_FALSE(near(outside, 220, 20, 20, 40)) << "nothing drawn outside the frame";
    for (int x : {21, 26, kW - 27, kW - 22})
        EXPECT_TRUE(near(pixelAt(px, kW, x, y), 220, 20, 20, 12)) << "rim at x " << x;
    // The centre starts at 28 (filtered over its first texel); a frame
    // stretched whole would have a rim 50 wide.
    for (int x : {36, 48, kW - 49, kW - 37})
        EXPECT_TRUE(near(pixelAt(px, kW, x, y), 20, 20, 200, 12)) << "centre at x " << x << ": not stretched";
    // The text: bright pixels in the middle of the frame, none over the rim.
    int bright = 0;
    for (int yy = 32; yy < kH - 32; ++yy)
        for (int x = 60; x < kW - 60; ++x) {
            const Rgba p = pixelAt(px, kW, x, yy);
            if (p.r > 180 && p.g > 180 && p.b > 180) ++bright;
        }
    EXPECT_GT(bright, 40) << "the label's text shows";
}

}  // namespace
