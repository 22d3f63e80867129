/*
 * Renders a scene parsed from text into an offscreen target and hands its pixels back to the test.
 * A test calls makeHarness first, then load, then draw, and reads single pixels with at. The
 * harness owns the engine and its screen, and both load and draw dereference it, so neither can
 * run before makeHarness.
 */
#pragma once
// A headless scene drawn by the renderer into an offscreen target: the fixture
// of the render tests that build a scene from text and read its pixels.

#include "gl_test_context.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::render::testing {

inline std::shared_ptr<Texture> solidTexture(const std::string& name, int r, int g, int b, int size = 4) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(r);
        px[i + 1] = static_cast<std::uint8_t>(g);
        px[i + 2] = static_cast<std::uint8_t>(b);
        px[i + 3] = 255;
    }
    return std::make_shared<Texture>(name, size, size, px);
}

class SceneRenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked
        // before a renderer is built.
        if (HasFatalFailure()) return;
        registerUiTypes();
        registerBuiltinShaders();
        renderer_ = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer_->valid());
    }
    void TearDown() override { renderer_.reset(); }

    void makeHarness(int w, int h) {
        engine::testing::Harness::Options o;
        o.width = w;
        o.height = h;
        harness_ = std::make_unique<engine::testing::Harness>(o);
    }
    void load(const std::string& xml) {
        ASSERT_TRUE(harness_->loadSceneText(xml));
        // Loading can succeed and still log errors, so each error line fails the test while
        // letting it go on.
        for (const auto& line : harness_->log()) EXPECT_NE(line.level, log::Level::Error) << line.text;
        harness_->frames(1);
    }
    std::vector<std::uint8_t> draw() {
        Screen& s = harness_->engine().screen();
        // The target follows the screen size on each draw, and at takes its row width from the
        // target, so pass it pixels from the latest draw.
        target_.resize(s.width, s.height);
        renderer_->renderOffscreen(harness_->engine(), target_);
        return renderer_->readFrame();
    }
    Rgba at(const std::vector<std::uint8_t>& px, int x, int y) { return pixelAt(px, target_.width(), x, y); }

    std::unique_ptr<engine::testing::Harness> harness_;
    std::unique_ptr<Renderer> renderer_;
    RenderTarget target_;
};

}  // namespace engine::render::testing
