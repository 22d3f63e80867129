// The panorama drawn in a window on the offscreen driver: the dial's blend
// between two periods as the visitor sees it, and a picto placed by the picto
// manager where its angles put it.

#include "content_harness.h"
#include "gl_test_context.h"
#include "panorama/picto_manager.h"
#include "panorama_test_support.h"

#include "platform/engine/registry.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/ui/register_ui_types.h"

namespace {

using engine::render::testing::near;
using engine::render::testing::pixelAt;
using engine::render::testing::Rgba;
using Kovra::PictoManager;
using Kovra::Switch360;

// A picto that only stands where it is placed.
class StillPicto : public Kovra::Picto {
public:
    void init() override {}
};

struct Colour {
    int r, g, b;
};

std::vector<std::uint8_t> solidJpeg(Colour c, int side = 8) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = std::uint8_t(c.r);
        img.rgba[i + 1] = std::uint8_t(c.g);
        img.rgba[i + 2] = std::uint8_t(c.b);
        img.rgba[i + 3] = 255;
    }
    return engine::image::encodeJpeg(img, 100);
}

// A small window-sized panorama engine on its own content folder, with the
// panorama and UI types, the renderer's shaders and a renderer on the shared
// offscreen context.
class PanoramaWindowTest : public engine::render::testing::GlTest {
protected:
    static constexpr int kSize = 96;

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::testing::Harness::Options o;
        o.width = kSize;
        o.height = kSize;
        harness_ = vestige::testing::contentHarness(dir_.path(), o);
        engine::registerUiTypes();
        registerPanoramaTypes();
        engine::render::registerBuiltinShaders();
        if (!engine::Registry::find("StillPicto")) engine::Registry::add<StillPicto>("StillPicto", "Picto");
        renderer_ = std::make_unique<engine::render::Renderer>();
        ASSERT_TRUE(renderer_->valid());
    }
    void TearDown() override {
        renderer_.reset();
        harness_.reset();
        engine::Assets::unloadEverything();
    }

    void write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }
    std::vector<std::uint8_t> draw() {
        target_.resize(kSize, kSize);
        renderer_->renderOffscreen(harness_->engine(), target_);
        return renderer_->readFrame();
    }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::unique_ptr<engine::render::Renderer> renderer_;
    engine::render::RenderTarget target_;
};

// The blender fed two periods of one colour each, at the dial's blend values:
// the screen centre shows period 1, period 2, and their even mix half-way.
TEST_F(PanoramaWindowTest, DialBlendShowsTheMixOfTheTwoPeriods) {
    const Colour period1{220, 30, 30}, period2{30, 30, 220};
    std::vector<engine::assets::ArchiveEntry> faces;
    for (int p = 1; p <= 2; ++p)
        for (int f = 1; f <= 6; ++f)
            faces.push_back({"POI1_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg",
                             solidJpeg(p == 1 ? period1 : period2)});
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("poi_1"), faces));
    ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="Pano360">
      <object name="Main Camera"><Camera fieldOfView="60"/><Switch360/></object></scene>)"));
    auto* cam = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
    cam->skyMaterial =
        std::make_shared<engine::Material>("blend", engine::Shaders::find(Switch360::kBlendShader));
    auto* blender = engine::testing::findPath("Main Camera")->getComponent<Switch360>();
    harness_->frames(1);
    auto archive = engine::AssetArchive::openFromContent("poi_1");
    ASSERT_TRUE(archive);
    for (auto& t : archive->loadAllAssets<engine::Texture>()) blender->cubemaps.push_back(t);
    blender->updatePano(1);

    struct Case {
        float blend;
        Colour expect;
    };
    const Case cases[] = {{0, period1}, {1, period2}, {0.5f, {125, 30, 125}}};
    for (const Case& c : cases) {
        blender->UpdateBlend(c.blend);
        harness_->frames(1);
        const auto px = draw();
        const Rgba p = pixelAt(px, kSize, kSize / 2, kSize / 2);
        EXPECT_TRUE(near(p, c.expect.r, c.expect.g, c.expect.b, 8))
            << "blend " << c.blend << ": " << p.r << "," << p.g << "," << p.b;
    }
}

// One picto at theta 90 from a picto list, seen by a camera turned 70 degrees
// right: 20 degrees right of the view axis, so every one of its pixels is right
// of the screen centre, none at or left of it.
TEST_F(PanoramaWindowTest, PictoAtTheta90IsDrawnRightOfCentre) {
    const std::string layer =
        "<prefab><object name=\"PictosCanvas\"><Canvas renderMode=\"world\"/>"
        "<RectTransform localScale=\"0.01 0.01 0.01\"/></object></prefab>";
    const std::string picto =
        "<prefab><object name=\"pictoA\"><RectTransform sizeDelta=\"300 300\"/>"
        "<Image color=\"0 1 0 1\"/><StillPicto/></object></prefab>";
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("pictoprefabs"),
                                             {{"PictosCanvas.prefab", {layer.begin(), layer.end()}},
                                              {"pictoA.prefab", {picto.begin(), picto.end()}}}));
    write("POI1/pictos.xml", R"(<list><A theta="90" phi="0"/></list>)");
    write("POI1/Pano.xml", R"(<Pano><Picto path="POI1/pictos.xml"/></Pano>)");
    Data360Manager::POInum = 1;
    ASSERT_TRUE(harness_->loadSceneText(R"(<scene name="Pano360">
      <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>
      <object name="Main Camera"><Camera fieldOfView="60" farClip="1000" backgroundColor="0 0 0 1"/></object>
    </scene>)"));
    harness_->frames(3);
    ASSERT_EQ(PictoManager::pictos.size(), 1u);
    engine::testing::findPath("Main Camera")->transform().setLocalEulerAngles({0, 70, 0});
    harness_->frames(1);

    const auto px = draw();
    int green = 0, minX = kSize, maxX = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba p = pixelAt(px, kSize, x, y);
            if (p.g > 200 && p.r < 60 && p.b < 60) {
                ++green;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    ASSERT_GT(green, 0) << "the picto is not drawn";
    EXPECT_GT(minX, kSize / 2) << "picto pixels from x " << minX << " to " << maxX;
    // 20 degrees off axis in a 60-degree view 96 pixels wide: about 30 pixels right.
    EXPECT_LE(minX, kSize / 2 + 30);
    EXPECT_GE(maxX, kSize / 2 + 30);
}

}  // namespace
