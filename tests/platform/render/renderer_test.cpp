// The scene renderer on real scenes: the period sky through the camera's sky
// material, hotspots placed around the viewer, UI images where their anchors
// put them at two window sizes, labels inside their rectangles, screenshots and
// the release of device copies, drawers of new graphic types, the programs'
// uniform slots, long texts and the frame's signature.
//
// Sections (search for the marker line):
//   sky, hotspots, UI images, labels, screenshots and memory,
//   drawers and programs, long text, frame signature
#include "platform/render/renderer.h"

#include "gl_test_context.h"
#include "scene_render_fixture.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/window_brightness.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/graphic_drawers.h"
#include "platform/render/quad_batch.h"
#include "platform/render/shader_programs.h"
#include "platform/render/text.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace engine::render {
namespace {

using testing::near;
using testing::pixelAt;
using testing::Rgba;

using testing::solidTexture;

class RendererTest : public testing::SceneRenderTest {};

// ------------------------------------------------------------------ sky

TEST_F(RendererTest, SkyMaterialShowsFirstPeriodAtBlendZeroSecondAtOneAndTheMixAtHalf) {
    makeHarness(64, 64);
    load(R"(<scene name="S"><object name="Cam"><Camera/></object></scene>)");
    auto shader = Shaders::find(kSkyBlendShader);
    ASSERT_NE(shader, nullptr);
    auto sky = std::make_shared<Material>("blend", shader);
    const char* faces[] = {"_FrontTex", "_LeftTex", "_BackTex", "_RightTex", "_UpTex", "_DownTex"};
    for (int f = 0; f < 6; ++f) {
        sky->setTexture(std::string(faces[f]) + "1", solidTexture("p1", 220, 20, 20));
        sky->setTexture(std::string(faces[f]) + "2", solidTexture("p2", 20, 20, 220));
    }
    harness_->find("Cam")->getComponent<Camera>()->skyMaterial = sky;

    struct Case {
        float blend;
        int r, g, b;
    };
    for (const Case& c : {Case{0, 220, 20, 20}, Case{1, 20, 20, 220}, Case{0.5f, 120, 20, 120}}) {
        sky->setFloat("_Blend", c.blend);
        auto px = draw();
        Rgba p = at(px, 32, 32);
        EXPECT_TRUE(near(p, c.r, c.g, c.b)) << "blend " << c.blend << ": " << p.r << "," << p.g << "," << p.b;
    }
}

TEST_F(RendererTest, ChangingAFaceTextureShowsTheNewOneAndGoingBackUploadsNothing) {
    makeHarness(32, 32);
    load(R"(<scene name="S"><object name="Cam"><Camera/></object></scene>)");
    auto sky = std::make_shared<Material>("blend", Shaders::find(kSkyBlendShader));
    auto a = solidTexture("a", 250, 250, 0, 16);
    auto b = solidTexture("b", 0, 250, 250, 16);
    sky->setTexture("_FrontTex1", a);
    harness_->find("Cam")->getComponent<Camera>()->skyMaterial = sky;
    draw();
    sky->setTexture("_FrontTex1", b);
    auto px = draw();
    EXPECT_TRUE(near(at(px, 16, 16), 0, 250, 250));
    // Both faces have their device copy; the first shows again from it.
    EXPECT_EQ(renderer_->stats().textures, 2);
    sky->setTexture("_FrontTex1", a);
    px = draw();
    EXPECT_TRUE(near(at(px, 16, 16), 250, 250, 0));
    EXPECT_EQ(renderer_->stats().textures, 2);
}

// Once a texture is on the device its pixels leave main memory (a frame
// later), and it still draws frame after frame; one that keeps its pixels for
// a rule that reads them back keeps them.
TEST_F(RendererTest, UploadedTexturesDropTheirPixelsUnlessTheyKeepThem) {
    makeHarness(32, 32);
    load(R"(<scene name="S"><object name="Cam"><Camera/></object></scene>)");
    auto sky = std::make_shared<Material>("blend", Shaders::find(kSkyBlendShader));
    auto face = solidTexture("face", 250, 0, 0, 16);
    auto mask = solidTexture("mask", 0, 0, 250, 16);
    mask->keepPixels = true;
    sky->setTexture("_FrontTex1", face);
    sky->setTexture("_FrontTex2", mask);
    harness_->find("Cam")->getComponent<Camera>()->skyMaterial = sky;
    draw();
    draw();
    EXPECT_FALSE(face->isReadable());
    EXPECT_TRUE(face->pixels().empty());
    EXPECT_TRUE(mask->isReadable());
    EXPECT_FLOAT_EQ(mask->getPixel(3, 3).b, 250 / 255.0f);
    for (int frame = 0; frame < 2; ++frame) EXPECT_TRUE(near(at(draw(), 16, 16), 250, 0, 0)) << frame;
    // New pixels make it readable until they are uploaded.
    std::vector<std::uint8_t> green(16 * 16 * 4, 0);
    for (std::size_t i = 1; i < green.size(); i += 4) green[i] = 250;
    face->setPixels(green);
    EXPECT_TRUE(face->isReadable());
    EXPECT_TRUE(near(at(draw(), 16, 16), 0, 250, 0));
    draw();
    EXPECT_FALSE(face->isReadable());
}

// Textures queued for upload (a background load's pictures) reach the device
// in the next frame, before anything draws them, without changing what that
// frame is said to draw; and then draw from their device copy.
TEST_F(RendererTest, QueuedTexturesAreUploadedAheadOfTheirFirstUse) {
    makeHarness(32, 32);
    load(R"(<scene name="S"><object name="Cam"><Camera/></object></scene>)");
    draw();
    const std::uint64_t before = renderer_->drawListSignature();
    auto early = solidTexture("early", 0, 200, 0, 16);
    Texture::queueUpload(early);
    draw();
    EXPECT_EQ(renderer_->stats().textures, 1);
    EXPECT_EQ(renderer_->drawListSignature(), before);
    draw();
    EXPECT_TRUE(early->pixels().empty());
    auto sky = std::make_shared<Material>("blend", Shaders::find(kSkyBlendShader));
    sky->setTexture("_FrontTex1", early);
    harness_->find("Cam")->getComponent<Camera>()->skyMaterial = sky;
    EXPECT_TRUE(near(at(draw(), 16, 16), 0, 200, 0));

    // A loop that draws only what changes still uploads, and frees pixels.
    auto later = solidTexture("later", 0, 0, 200, 16);
    Texture::queueUpload(later);
    EXPECT_FALSE(renderer_->frameWouldChange(harness_->engine(), 32, 32));
    EXPECT_TRUE(later->pixels().empty());
    sky->setTexture("_FrontTex1", later);
    EXPECT_TRUE(near(at(draw(), 16, 16), 0, 0, 200));
}

// ------------------------------------------------------------------ hotspots

// A world-space hotspot layer at the viewer with one picto, placed by angle as
// the picto manager places them: rotation (phi, theta, 0), position r along the
// rotated forward axis, that is r * (cos phi sin theta, -sin phi, cos phi cos theta).
TEST_F(RendererTest, HotspotsSitAroundTheViewerByTheirAngles) {
    struct Case {
        const char* what;
        float theta, phi;
        Vec3 cameraEuler;  // pitch, yaw, roll
        int expect;        // 0 centre, 1 right of centre, 2 below centre
    };
    const Case cases[] = {
        {"ahead", 0, 0, {0, 0, 0}, 0},
        {"theta 90, camera turned 70 right", 90, 0, {0, 70, 0}, 1},
        {"theta 90, camera turned right", 90, 0, {0, 90, 0}, 0},
        {"phi 90, camera tilted 70 down", 0, 90, {70, 0, 0}, 2},
        {"phi 90, camera looking down", 0, 90, {90, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        makeHarness(96, 96);
        load(R"(<scene name="S">
          <object name="Cam"><Camera fieldOfView="60" farClip="1000" backgroundColor="0 0 0 1"/></object>
          <object name="PictosCanvas">
            <RectTransform sizeDelta="100 100"/>
            <Canvas renderMode="world"/>
            <object name="picto">
              <RectTransform sizeDelta="300 300"/>
              <Image color="0 1 0 1"/>
            </object>
          </object>
        </scene>)");
        SceneObject* layer = harness_->find("PictosCanvas");
        layer->transform().setLocalScale({0.01f, 0.01f, 0.01f});
        harness_->find("Cam")->transform().setLocalEulerAngles(c.cameraEuler);
        Transform& t = harness_->find("PictosCanvas/picto")->transform();
        const float th = c.theta * kDeg2Rad, ph = c.phi * kDeg2Rad;
        t.setLocalRotation(Quat::euler(c.phi, c.theta, 0));
        t.setLocalPosition(Vec3{std::cos(ph) * std::sin(th), -std::sin(ph), std::cos(ph) * std::cos(th)} *
                           2000.0f);

        // 20 degrees off the view axis, in a 60-degree view 96 pixels high:
        // 30 pixels from the centre.
        auto px = draw();
        const Rgba centre = at(px, 48, 48), right = at(px, 78, 48), below = at(px, 48, 18);
        const bool green[3] = {centre.g > 200, right.g > 200, below.g > 200};
        for (int region = 0; region < 3; ++region)
            EXPECT_EQ(green[region], region == c.expect) << c.what << " region " << region;
    }
}

// A hotspot's label in the world layer is drawn where the hotspot is.
TEST_F(RendererTest, HotspotLabelDrawsAroundItsHotspot) {
    makeHarness(128, 128);
    load(R"(<scene name="S">
      <object name="Cam"><Camera fieldOfView="60" backgroundColor="0 0 0 1"/></object>
      <object name="PictosCanvas">
        <RectTransform sizeDelta="100 100"/>
        <Canvas renderMode="world"/>
        <object name="picto">
          <RectTransform sizeDelta="600 200"/>
          <RichText text="&lt;b&gt;Tour&lt;/b&gt;" fontSize="150" alignment="Center" color="1 1 1 1"/>
        </object>
      </object>
    </scene>)");
    harness_->find("PictosCanvas")->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    harness_->find("PictosCanvas/picto")->transform().setLocalPosition({0, 0, 2000});
    auto px = draw();
    int lit = 0, far = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (at(px, x, y).r > 128) (std::abs(x - 64) < 24 && std::abs(y - 64) < 12 ? lit : far)++;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(far, 0);
}

// A headset camera shows the world once per eye, side by side: the hotspot
// straight ahead appears near the middle of each half.
TEST_F(RendererTest, StereoCameraDrawsOneViewPerEye) {
    makeHarness(128, 64);
    load(R"(<scene name="S">
      <object name="Cam"><Camera fieldOfView="60" backgroundColor="0 0 0 1" stereo="true"/></object>
      <object name="PictosCanvas">
        <RectTransform sizeDelta="100 100"/>
        <Canvas renderMode="world"/>
        <object name="picto"><RectTransform sizeDelta="300 300"/><Image color="0 1 0 1"/></object>
      </object>
    </scene>)");
    harness_->find("PictosCanvas")->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    harness_->find("PictosCanvas/picto")->transform().setLocalPosition({0, 0, 2000});
    auto px = draw();
    EXPECT_GT(at(px, 32, 32).g, 200) << "left eye";
    EXPECT_GT(at(px, 96, 32).g, 200) << "right eye";
    EXPECT_LT(at(px, 64, 32).g, 50) << "between the eyes";
}

// The headset's screen: two eye viewports, each from its own eye, half the
// eye separation to its side, so a near hotspot sits right of the middle in
// the left eye and left of it in the right eye; the screen-space UI is laid
// out over one eye's image and drawn in both.
TEST_F(RendererTest, HeadsetScreenDrawsEachEyeFromItsOwnViewWithTheOverlayInBoth) {
    makeHarness(128, 64);
    Camera::setScreenEyes(2);
    struct Restore {
        ~Restore() { Camera::setScreenEyes(1); }
    } restore;
    load(R"(<scene name="S">
      <object name="Cam"><Camera fieldOfView="60" backgroundColor="0 0 0 1" stereo="true"/></object>
      <object name="Near">
        <RectTransform sizeDelta="100 100"/>
        <Canvas renderMode="world"/>
        <object name="picto"><RectTransform sizeDelta="10 10"/><Image color="0 1 0 1"/></object>
      </object>
      <object name="Overlay">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <RectTransform anchorMin="0 0" anchorMax="1 1"/>
        <object name="Dot"><RectTransform sizeDelta="6 6"/><Image color="1 0 0 1"/></object>
      </object>
    </scene>)");
    auto* cam = harness_->find("Cam")->getComponent<Camera>();
    cam->eyeSeparation = 0.4f;
    harness_->find("Near")->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    harness_->find("Near/picto")->transform().setLocalPosition({0, 0, 100});  // one unit ahead
    ASSERT_EQ(cam->eyeCount(), 2);
    const Mat4 left = cam->eyeViewMatrix(0), right = cam->eyeViewMatrix(1);
    EXPECT_FALSE(std::equal(std::begin(left.m), std::end(left.m), std::begin(right.m)));

    auto px = draw();
    // Centre of the green pixels in each half.
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if (at(px, x, y).g > 128 && at(px, x, y).r < 100) {
                sum[x / 64] += x;
                ++count[x / 64];
            }
    ASSERT_GT(count[0], 4) << "left eye";
    ASSERT_GT(count[1], 4) << "right eye";
    EXPECT_GT(sum[0] / count[0], 32 + 5) << "left eye: the near picto right of its middle";
    EXPECT_LT(sum[1] / count[1], 96 - 5) << "right eye: left of its middle";
    // The overlay dot in the middle of each eye, none between them.
    EXPECT_TRUE(near(at(px, 32, 32), 255, 0, 0)) << "left eye's overlay";
    EXPECT_TRUE(near(at(px, 96, 32), 255, 0, 0)) << "right eye's overlay";
    EXPECT_FALSE(near(at(px, 64, 32), 255, 0, 0)) << "one overlay over the whole window";
}

// ------------------------------------------------------------------ UI images

TEST_F(RendererTest, ImageCoversTheRectangleItsAnchorsGiveAtTwoWindowSizes) {
    for (auto [w, h] : {std::pair{320, 180}, std::pair{400, 300}}) {
        makeHarness(w, h);
        load(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
            <object name="Panel">
              <RectTransform anchorMin="0.25 0.5" anchorMax="0.75 1" sizeDelta="0 0"/>
              <Image color="1 0.5 0 1"/>
            </object>
          </object>
        </scene>)");
        auto px = draw();
        const int x0 = w / 4, x1 = 3 * w / 4, y0 = h / 2, y1 = h;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // One pixel of slack at the edges for rasterisation rounding.
                const bool edge = std::abs(x - x0) <= 1 || std::abs(x - x1) <= 1 || std::abs(y - y0) <= 1 ||
                                  std::abs(y - y1) <= 1;
                if (edge) continue;
                const bool inside = x > x0 && x < x1 && y > y0 && y < y1;
                const Rgba p = at(px, x, y);
                if (inside != near(p, 255, 128, 0, 8)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

TEST_F(RendererTest, CanvasGroupAlphaAndSpriteTextureReachThePixels) {
    makeHarness(64, 64);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <CanvasGroup/>
        <object name="Pic">
          <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
          <Image/>
        </object>
      </object>
    </scene>)");
    auto* img = harness_->find("Canvas/Pic")->getComponent<Image>();
    img->sprite = Sprite::fromTexture(solidTexture("pic", 0, 0, 255));
    harness_->find("Canvas")->getComponent<CanvasGroup>()->setAlpha(0.5f);
    auto px = draw();
    EXPECT_TRUE(near(at(px, 32, 32), 0, 0, 128, 8)) << at(px, 32, 32).b;
}

TEST_F(RendererTest, TheWindowsBrightnessDimsTheWholeFrameLast) {
    makeHarness(64, 64);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <object name="Pic">
          <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
          <Image color="1 1 1 1"/>
        </object>
      </object>
    </scene>)");
    struct Case {
        float brightness;
        int shown;  // of 255
    };
    for (const Case& c : std::vector<Case>{{1, 255}, {0.5f, 128}, {0.2f, 51}, {0, 0}}) {
        window::setBrightness(c.brightness);
        auto px = draw();
        EXPECT_TRUE(near(at(px, 32, 32), c.shown, c.shown, c.shown, 3))
            << c.brightness << ": " << at(px, 32, 32).r;
        EXPECT_TRUE(near(at(px, 1, 62), c.shown, c.shown, c.shown, 3)) << c.brightness;
    }
    window::setBrightness(1);
    const auto signature = renderer_->drawListSignature();
    window::setBrightness(0.7f);
    EXPECT_TRUE(renderer_->frameWouldChange(harness_->engine(), 64, 64)) << signature;
    window::setBrightness(1);
}

TEST_F(RendererTest, RadialFillCoversItsShareOfTheImage) {
    makeHarness(64, 64);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <object name="Ring">
          <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
          <Image color="1 1 1 1"/>
        </object>
      </object>
    </scene>)");
    auto* img = harness_->find("Canvas/Ring")->getComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    img->fillClockwise = true;
    img->fillAmount = 0.25f;  // the top-right quarter
    auto px = draw();
    EXPECT_GT(at(px, 48, 48).r, 200);
    EXPECT_LT(at(px, 16, 48).r, 50);
    EXPECT_LT(at(px, 48, 16).r, 50);
    EXPECT_LT(at(px, 16, 16).r, 50);
}

// A child twice the size of its masked parent shows only inside the parent;
// both ways of clipping: a plain upright rectangle (scissor) and a picture
// with a transparent half (stencil, which clips to the visible half).
TEST_F(RendererTest, MaskClipsChildrenToItsPicture) {
    for (bool withSprite : {false, true}) {
        makeHarness(64, 64);
        load(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" referenceResolution="64 64"/>
            <object name="Window">
              <RectTransform anchorMin="0.25 0.25" anchorMax="0.75 0.75" sizeDelta="0 0"/>
              <Image color="0 0 1 1"/>
              <Mask showMaskGraphic="false"/>
              <object name="Content">
                <RectTransform anchorMin="-0.5 -0.5" anchorMax="1.5 1.5" sizeDelta="0 0"/>
                <Image color="1 1 0 1"/>
              </object>
            </object>
          </object>
        </scene>)");
        if (withSprite) {
            // Left half opaque, right half transparent.
            std::vector<std::uint8_t> px(8 * 8 * 4, 255);
            for (int y = 0; y < 8; ++y)
                for (int x = 4; x < 8; ++x) px[(static_cast<size_t>(y) * 8 + x) * 4 + 3] = 0;
            auto tex = std::make_shared<Texture>("half", 8, 8, px);
            tex->filterMode = FilterMode::Point;
            harness_->find("Canvas/Window")->getComponent<Image>()->sprite = Sprite::fromTexture(tex);
        }
        auto px = draw();
        EXPECT_TRUE(near(at(px, 24, 32), 255, 255, 0)) << "inside, sprite " << withSprite;
        EXPECT_TRUE(near(at(px, 8, 32), 0, 0, 0)) << "left of the mask, sprite " << withSprite;
        EXPECT_TRUE(near(at(px, 32, 56), 0, 0, 0)) << "above the mask, sprite " << withSprite;
        EXPECT_TRUE(near(at(px, 40, 32), withSprite ? 0 : 255, withSprite ? 0 : 255, 0))
            << "right half of the mask, sprite " << withSprite;
        // Drawing again gives the same picture: the stencil is left clean.
        auto again = draw();
        EXPECT_EQ(px, again) << "sprite " << withSprite;
    }
}

// A rectangle mask clips to exactly its pixels, at edges that the matrices
// place a hair past a pixel boundary (250 at 250.00002) as well.
TEST_F(RendererTest, RectMaskClipsToExactlyItsPixels) {
    makeHarness(400, 300);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" scaleMode="constantPixelSize"/>
        <object name="View">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="50 50" sizeDelta="300 200"/>
          <RectMask2D/>
          <object name="Content">
            <RectTransform anchorMin="-0.5 -0.5" anchorMax="1.5 1.5" sizeDelta="0 0"/>
            <Image color="1 0 0 1"/>
          </object>
        </object>
      </object>
    </scene>)");
    auto px = draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            if (at(px, x, y).r < 128) continue;
            (x >= 50 && x < 350 && y >= 50 && y < 250 ? inside : outside)++;
        }
    EXPECT_EQ(inside, 300 * 200);
    EXPECT_EQ(outside, 0);
}

// The map picture: an image whose material cross-fades two period textures.
TEST_F(RendererTest, MapSwitcherMaterialCrossFadesItsTwoTextures) {
    makeHarness(32, 32);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="32 32"/>
        <object name="Map"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><Image/></object>
      </object>
    </scene>)");
    auto shader = Shaders::find(kMapSwitcherShader);
    ASSERT_NE(shader, nullptr);
    auto mat = std::make_shared<Material>("map", shader);
    mat->setTexture("_MainTex", solidTexture("p1", 200, 0, 0));
    mat->setTexture("_Texture2", solidTexture("p2", 0, 0, 200));
    harness_->find("Canvas/Map")->getComponent<Image>()->material = mat;
    struct Case {
        float blend;
        int r, b;
    };
    for (const Case& c : {Case{0, 200, 0}, Case{1, 0, 200}, Case{0.25f, 150, 50}}) {
        mat->setFloat("_Blend", c.blend);
        auto px = draw();
        EXPECT_TRUE(near(at(px, 16, 16), c.r, 0, c.b)) << "blend " << c.blend << ": " << at(px, 16, 16).r;
    }
}

// Two overlapping quads in front of the camera: the nearer opaque one hides
// the farther, whatever the order of the objects; a transparent one (queue
// 3000) in front is blended over them.
TEST_F(RendererTest, MeshesDrawByDepthAndRenderQueue) {
    makeHarness(32, 32);
    load(R"(<scene name="S">
      <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Far"><MeshRenderer/></object>
      <object name="Near"><MeshRenderer/></object>
      <object name="Glass"><MeshRenderer/></object>
    </scene>)");
    auto quad = std::make_shared<Mesh>("quad");
    quad->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    quad->indices = {0, 2, 1, 0, 3, 2};
    auto material = [](const char* shader, Color c) {
        auto m = std::make_shared<Material>("m", Shaders::find(shader));
        m->setColor("_Color", c);
        return m;
    };
    struct Part {
        const char* name;
        float z;
        std::shared_ptr<Material> m;
    };
    const Part parts[] = {
        {"Near", 5, material(kUnlitColorShader, {0, 1, 0, 1})},
        {"Far", 8, material(kUnlitColorShader, {1, 0, 0, 1})},
        {"Glass", 3, material(kUnlitTransparentShader, {0, 0, 1, 0.5f})},
    };
    for (const Part& p : parts) {
        SceneObject* o = harness_->find(p.name);
        o->transform().setLocalPosition({0, 0, p.z});
        auto* mr = o->getComponent<MeshRenderer>();
        mr->mesh = quad;
        mr->material = p.m;
    }
    auto px = draw();
    EXPECT_TRUE(near(at(px, 16, 16), 0, 128, 128, 10))
        << at(px, 16, 16).r << "," << at(px, 16, 16).g << "," << at(px, 16, 16).b;
    EXPECT_EQ(renderer_->stats().meshes, 1);
}

// A camera's canvas is a plane at its distance (a site map 10 units away): a
// model nearer than it is drawn over it, one farther away stays hidden behind
// it, and the screen overlay is drawn over both. Before, the canvas was drawn
// after the meshes without a depth test and covered every model.
TEST_F(RendererTest, CameraCanvasStandsAmongTheMeshesAtItsDistance) {
    makeHarness(64, 64);
    load(R"(<scene name="S">
      <object name="Cam" id="cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Model"><MeshRenderer/></object>
      <object name="Behind"><MeshRenderer/></object>
      <object name="Map">
        <Canvas renderMode="camera" worldCamera="#cam" planeDistance="10"/>
        <RectTransform/>
        <object name="Picture">
          <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
          <Image color="1 0 0 1"/>
        </object>
      </object>
      <object name="Overlay">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <object name="Button">
          <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="8 8" sizeDelta="8 8"/>
          <Image color="1 1 1 1"/>
        </object>
      </object>
    </scene>)");
    auto quad = [](float x0, float x1, float h) {
        auto q = std::make_shared<Mesh>("quad");
        q->positions = {{x0, -h, 0}, {x1, -h, 0}, {x1, h, 0}, {x0, h, 0}};
        q->indices = {0, 2, 1, 0, 3, 2};
        return q;
    };
    auto unlit = [](Color c) {
        auto m = std::make_shared<Material>("m", Shaders::find(kUnlitColorShader));
        m->setColor("_Color", c);
        return m;
    };
    // The model 5 units away covers the middle; the other, 20 units away,
    // would cover the whole left half of the picture.
    SceneObject* model = harness_->find("Model");
    model->transform().setLocalPosition({0, 0, 5});
    model->getComponent<MeshRenderer>()->mesh = quad(-1, 1, 1);
    model->getComponent<MeshRenderer>()->material = unlit({0, 1, 0, 1});
    SceneObject* behind = harness_->find("Behind");
    behind->transform().setLocalPosition({0, 0, 20});
    behind->getComponent<MeshRenderer>()->mesh = quad(-14, 0, 14);
    behind->getComponent<MeshRenderer>()->material = unlit({0, 0, 1, 1});
    harness_->frames(1);

    auto px = draw();
    EXPECT_TRUE(near(at(px, 32, 32), 0, 255, 0)) << "the nearer model over the map";
    EXPECT_TRUE(near(at(px, 6, 40), 255, 0, 0)) << "the farther one behind it";
    EXPECT_TRUE(near(at(px, 58, 40), 255, 0, 0)) << "the map beside the model";
    EXPECT_TRUE(near(at(px, 8, 8), 255, 255, 255)) << "the overlay over everything";
}

// ------------------------------------------------------------------ labels

TEST_F(RendererTest, LabelDrawsInsideItsRectangleOnly) {
    struct Case {
        const char* text;
        const char* alignment;
    };
    const Case cases[] = {
        {"<b>Bienvenue</b> au <color=#ff0000>ch\xC3\xA2teau</color>", "TopLeft"},
        {"Une longue phrase qui doit passer <i>à la ligne</i> plusieurs fois", "Center"},
        {"Ligne un<br>Ligne deux\nLigne trois", "BottomRight"},
    };
    for (const Case& c : cases) {
        makeHarness(400, 200);
        load(std::string(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" referenceResolution="400 200"/>
            <object name="Label">
              <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 40" sizeDelta="200 120"/>
              <RichText fontSize="18" color="1 1 1 1" alignment=")") +
             c.alignment + R"("/>
            </object>
          </object>
        </scene>)");
        harness_->find("Canvas/Label")->getComponent<RichText>()->text = c.text;
        auto px = draw();
        int inside = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                const Rgba p = at(px, x, y);
                if (p.r + p.g + p.b < 40) continue;
                if (x >= 99 && x <= 301 && y >= 39 && y <= 161)
                    ++inside;
                else
                    ++outside;
            }
        EXPECT_GT(inside, 100) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
        EXPECT_GT(harness_->find("Canvas/Label")->getComponent<RichText>()->preferredSize.y, 0) << c.text;
    }
}

// A plate sized to its label (a content-size fitter over a layout group, as a
// map pin's name) takes the label's measure on the frame after the label is
// first drawn; drawing the new measure asks for that frame, so a loop that
// sleeps when nothing moves does not leave the plate empty.
TEST_F(RendererTest, APlateSizedToItsLabelGrowsOnTheFrameItsMeasureAsksFor) {
    makeHarness(400, 200);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="400 200"/>
        <object name="Plate">
          <RectTransform anchorMin="0.5 0.5" anchorMax="0.5 0.5"/>
          <Image color="0 0 0 1"/>
          <HorizontalLayoutGroup paddingLeft="10" paddingRight="10" paddingTop="4" paddingBottom="4"
                                 childControlWidth="true" childControlHeight="true"/>
          <ContentSizeFitter horizontalFit="preferredSize" verticalFit="preferredSize"/>
          <object name="Label">
            <RectTransform/>
            <RichText text="La tour du guet" fontSize="20" color="1 1 1 1" enableWordWrapping="false"/>
          </object>
        </object>
      </object>
    </scene>)");
    RectTransform* plate = harness_->find("Canvas/Plate")->rectTransform();
    const RichText* label = harness_->find("Canvas/Plate/Label")->getComponent<RichText>();
    (void)harness_->engine().wakeState();  // what the scene's own start asked for
    draw();
    const Vec2 measured = label->preferredSize;
    EXPECT_GT(measured.x, 100);
    EXPECT_GT(measured.y, 15);
    EXPECT_TRUE(harness_->engine().wakeState().frameSoon) << "the new measure asks for a frame";
    harness_->frames(1);
    EXPECT_NEAR(plate->size().x, measured.x + 20, 0.5f);
    EXPECT_NEAR(plate->size().y, measured.y + 8, 0.5f);
    draw();
    EXPECT_EQ(label->preferredSize, measured);
    EXPECT_FALSE(harness_->engine().wakeState().frameSoon) << "the same measure again asks for nothing";
}

// An auto-sized label keeps every word whole: a long word in a narrow button
// takes a smaller size instead of being cut between two letters, two words
// still wrap at their blank, and a label that fits keeps its own size.
TEST_F(RendererTest, AutoSizedLabelsShrinkRatherThanBreakAWord) {
    struct Case {
        const char* text;
        const char* autoSize;
        bool oneLine;
    };
    for (const Case& c : {Case{"Renaissance", "false", false}, Case{"Renaissance", "true", true},
                          Case{"Moyen Âge", "true", false}, Case{"Vie", "true", true}}) {
        makeHarness(400, 200);
        load(std::string(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" referenceResolution="400 200"/>
            <object name="Label">
              <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 40" sizeDelta="90 80"/>
              <RichText fontSize="28" fontSizeMin="10" enableAutoSizing=")") +
             c.autoSize + R"(" alignment="Center"/>
            </object>
          </object>
        </scene>)");
        auto* label = harness_->find("Canvas/Label")->getComponent<RichText>();
        label->text = c.text;
        draw();
        SCOPED_TRACE(std::string(c.text) + " auto " + c.autoSize);
        // One line of 28 pixels is about 33 high; two are twice that.
        EXPECT_EQ(label->preferredSize.y < 40, c.oneLine) << label->preferredSize.y;
        EXPECT_LE(label->preferredSize.x, 90.5f);
        if (std::string(c.text) == "Vie") {
            EXPECT_GT(label->preferredSize.y, 30) << "a label that fits keeps its size";
        }
    }
}

// A centred label filling a bar hung from the top of the screen (pivot at the
// bar's top edge) is drawn in the middle of the bar.
TEST_F(RendererTest, CentredLabelSitsInTheMiddleOfATopBar) {
    makeHarness(480, 270);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
        <RectTransform anchorMin="0 0" anchorMax="1 1" pivot="0.5 0.5"/>
        <object name="TopBar">
          <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 120"/>
          <object name="Title">
            <RectTransform anchorMin="0 0" anchorMax="1 1" anchoredPosition="0 0"/>
            <Text text="Plan du site" fontSize="48" alignment="Center"/>
          </object>
        </object>
      </object>
    </scene>)");
    auto px = draw();
    int lo = 1000, hi = -1;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 480; ++x)
            if (at(px, x, y).r > 128) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
    ASSERT_GE(hi, 0) << "nothing drawn";
    // The bar is the top 30 pixels (120 of 1080 at a quarter scale).
    EXPECT_LT(hi, 269) << "text reaches the top edge";
    EXPECT_NEAR((lo + hi) / 2.0, 270 - 15, 4);
}

// ------------------------------------------------------------------ screenshots and memory

TEST_F(RendererTest, ScreenshotWritesThePictureAsPng) {
    makeHarness(48, 32);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="48 32"/>
        <object name="Top">
          <RectTransform anchorMin="0 0.5" anchorMax="1 1" sizeDelta="0 0"/>
          <Image color="1 0 0 1"/>
        </object>
      </object>
    </scene>)");
    draw();
    const auto path =
        std::filesystem::temp_directory_path() / ("vestige_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(renderer_->screenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto img = image::decodePng(bytes);
    std::filesystem::remove(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 48);
    EXPECT_EQ(img->height, 32);
    // Decoded bottom row first: the top half is red, the bottom half black.
    EXPECT_EQ(img->rgba[(static_cast<size_t>(28) * 48 + 24) * 4], 255);
    EXPECT_EQ(img->rgba[(static_cast<size_t>(4) * 48 + 24) * 4], 0);
    EXPECT_FALSE(renderer_->screenshot("/proc/no/such/dir/shot.png"));
}

TEST_F(RendererTest, UnloadingATextureFreesItsDeviceCopy) {
    makeHarness(32, 32);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="32 32"/>
        <object name="Pic"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><Image/></object>
      </object>
    </scene>)");
    auto tex = solidTexture("pic", 10, 200, 10);
    harness_->find("Canvas/Pic")->getComponent<Image>()->sprite = Sprite::fromTexture(tex);
    draw();
    const int held = renderer_->stats().textures;
    EXPECT_GE(held, 1);
    tex->unload();
    draw();
    EXPECT_EQ(renderer_->stats().textures, held - 1);
}

// ------------------------------------------------------------------ drawers and programs

// A graphic type the UI does not know draws through the drawer registered for
// it, and only where its rectangle is.
class RingMarker : public Graphic {};

TEST_F(RendererTest, AGraphicTypeDrawsThroughItsRegisteredDrawer) {
    int calls = 0;
    GraphicDrawers::add<RingMarker>([&calls](RingMarker& m, GraphicDraw& d) {
        ++calls;
        d.batch().setKind(BatchKind::Solid);
        d.rectangle(m.object().rectTransform()->rect(), {0, 0, 1, 1}, m.color);
    });
    makeHarness(200, 100);
    load(R"(<scene name="S">
      <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="200 100"/>
        <object name="Marker">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="20 10" sizeDelta="40 30"/>
        </object>
      </object>
    </scene>)");
    auto* marker = harness_->find("Canvas/Marker")->addComponent<RingMarker>();
    marker->color = {0, 1, 0, 1};
    auto px = draw();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(near(at(px, 40, 25), 0, 255, 0)) << "inside the marker";
    EXPECT_TRUE(near(at(px, 100, 25), 0, 0, 0)) << "beside it";
    GraphicDrawers::addEntry(typeid(RingMarker), {});  // leave no drawer holding this test's counter
}

// Each built-in program's uniform slots name exactly the uniforms the linked
// program uses, so no uniform is left unset by a renamed or mistyped slot.
TEST_F(RendererTest, ShaderSlotsResolveEveryUniformTheProgramUses) {
    for (const ShaderDescriptor* d : builtinPrograms()) {
        ShaderProgram p;
        ASSERT_TRUE(p.build(*d)) << d->name;
        GLint count = 0;
        glGetProgramiv(p.id(), GL_ACTIVE_UNIFORMS, &count);
        std::set<std::string> active;
        for (GLint i = 0; i < count; ++i) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id(), static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
            active.insert(name);
        }
        std::set<std::string> resolved;
        for (std::size_t slot = 0; slot < d->uniforms.size(); ++slot)
            if (p.locationAt(slot) >= 0) resolved.insert(d->uniforms[slot]);
        EXPECT_EQ(resolved, active) << d->name;
    }
    // A slot the program lacks reads -1, which OpenGL ignores.
    static constexpr const char* kNames[] = {"uMvp", "uNoSuchUniform"};
    ShaderDescriptor odd = uiPrograms()[0];
    odd.uniforms = kNames;
    ShaderProgram p;
    ASSERT_TRUE(p.build(odd));
    EXPECT_GE(p.locationAt(0), 0);
    EXPECT_EQ(p.locationAt(1), -1);
    EXPECT_EQ(p.locationAt(ShaderProgram::kMaxUniforms), -1);
}

// ------------------------------------------------------------------ long text

// A long text in a scroll view makes quads only for the lines that can be
// seen, while its layout (and the size it asks for) covers all of it.
TEST_F(RendererTest, LongTextDrawsOnlyTheLinesInItsViewport) {
    makeHarness(400, 300);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="400 300"/>
        <object name="View">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="50 50" sizeDelta="300 200"/>
          <RectMask2D/>
          <object name="Content">
            <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 100000"/>
            <RichText fontSize="16" color="1 1 1 1"/>
          </object>
        </object>
      </object>
    </scene>)");
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "Ligne " + std::to_string(i) + " du registre des visites\n";
    auto* label = harness_->find("Canvas/View/Content")->getComponent<RichText>();
    label->text = text;
    auto px = draw();
    const int drawn = renderer_->stats().glyphs;
    EXPECT_GT(drawn, 100);
    EXPECT_LT(drawn, 2000) << "about twelve lines of thirty glyphs are in view";
    EXPECT_GT(label->preferredSize.y, 4000 * 16) << "the layout holds every line";
    int lit = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const Rgba p = at(px, x, y);
            if (p.r + p.g + p.b < 40) continue;
            ++lit;
            EXPECT_TRUE(x >= 49 && x <= 351 && y >= 49 && y <= 251) << x << "," << y;
            if (lit > 50000) break;
        }
    EXPECT_GT(lit, 100);
    // Scrolled to its middle, other lines are drawn, as many.
    harness_->find("Canvas/View/Content")->rectTransform()->anchoredPosition = {0, 40000};
    draw();
    EXPECT_GT(renderer_->stats().glyphs, 100);
    EXPECT_LT(renderer_->stats().glyphs, 2000);
}

// A text past the size limit is cut, with one log line naming the object,
// however many frames draw it.
TEST_F(RendererTest, TextPastTheLimitIsCutWithOneLogLine) {
    makeHarness(400, 300);
    load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="400 300"/>
        <object name="Panel">
          <RectTransform anchorMin="0 0" anchorMax="1 1"/>
          <Text fontSize="14" color="1 1 1 1"/>
        </object>
      </object>
    </scene>)");
    // Two-byte characters, so the cut has to land between characters.
    std::string text;
    while (text.size() < text::kMaxLabelBytes + 1001) text += "\xC3\xA9t\xC3\xA9 ";
    harness_->find("Canvas/Panel")->getComponent<Text>()->text = text;
    harness_->clearLog();
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(harness_->countLogged("render: text of " + std::to_string(text.size()) + " bytes cut to "), 1);
    EXPECT_EQ(harness_->countLogged("(Canvas/Panel)"), 1);
    const std::string_view cut = text::cutAtCharacter(text, text::kMaxLabelBytes);
    EXPECT_LE(cut.size(), text::kMaxLabelBytes);
    EXPECT_NE(static_cast<unsigned char>(text[cut.size()]) & 0xC0, 0x80) << "the cut splits a character";
    EXPECT_GT(renderer_->stats().glyphs, 0);
}

// ------------------------------------------------------------------ frame signature

// The signature of what a frame drew stays while nothing visible changes and
// moves with a colour, a position or a texture's pixels; the signature of the
// next frame can be had without drawing it.
TEST_F(RendererTest, DrawListSignatureChangesOnlyWithWhatIsDrawn) {
    makeHarness(200, 100);
    load(R"(<scene name="S">
      <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="200 100"/>
        <object name="Box">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="20 10" sizeDelta="40 30"/>
          <Image color="1 0 0 1"/>
        </object>
      </object>
    </scene>)");
    SceneObject* box = harness_->find("Canvas/Box");
    auto texture = solidTexture("t", 200, 10, 10);
    box->getComponent<Image>()->sprite = Sprite::fromTexture(texture);
    draw();
    const std::uint64_t first = renderer_->drawListSignature();
    draw();
    EXPECT_TRUE(renderer_->sameAsPreviousFrame());
    EXPECT_EQ(renderer_->drawListSignature(), first);

    Engine& eng = harness_->engine();
    EXPECT_FALSE(renderer_->frameWouldChange(eng, 200, 100));
    EXPECT_EQ(renderer_->pendingSignature(eng, 200, 100), first);

    // Asking draws nothing: the frame still shows the red box.
    box->getComponent<Image>()->color = {0, 1, 0, 1};
    EXPECT_TRUE(renderer_->frameWouldChange(eng, 200, 100));
    EXPECT_TRUE(near(pixelAt(renderer_->readFrame(), 200, 30, 20), 200, 0, 0));
    EXPECT_EQ(renderer_->drawListSignature(), first);
    const std::uint64_t pending = renderer_->pendingSignature(eng, 200, 100);
    draw();
    EXPECT_EQ(renderer_->drawListSignature(), pending) << "the frame drawn is the one announced";
    EXPECT_FALSE(renderer_->sameAsPreviousFrame()) << "colour";
    box->rectTransform()->anchoredPosition = {30, 10};
    draw();
    EXPECT_FALSE(renderer_->sameAsPreviousFrame()) << "position";
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    texture->setPixels(px);
    draw();
    EXPECT_FALSE(renderer_->sameAsPreviousFrame()) << "pixels";
    draw();
    EXPECT_TRUE(renderer_->sameAsPreviousFrame());
}

// A selected button's rim: an enabled Outline draws the image's shape in its
// colour shifted by its distance, beneath the image; disabled, nothing.
TEST_F(RendererTest, OutlineDrawsTheImageShiftedInItsColourWhileEnabled) {
    makeHarness(64, 64);
    load(R"(<scene name="S">
      <object name="Cam"><Camera backgroundColor="0 0 0 1"/></object>
      <object name="Canvas">
        <Canvas renderMode="overlay" referenceResolution="64 64"/>
        <object name="Button"><RectTransform sizeDelta="20 20"/><Image color="1 0 0 1"/>
          <Outline effectColor="0 0 1 1" effectDistance="4 -4"/></object>
      </object>
    </scene>)");
    struct Case {
        int x, y;
        int r, b;  // with the outline on
    };
    // The button covers 22..41; the copies reach 4 further on each side.
    const Case cases[] = {{32, 32, 255, 0}, {19, 32, 0, 255}, {44, 44, 0, 255}, {47, 32, 0, 0}};
    auto px = draw();
    for (const Case& c : cases) EXPECT_TRUE(near(at(px, c.x, c.y), c.r, 0, c.b)) << c.x << "," << c.y;
    harness_->find("Canvas/Button")->getComponent<Outline>()->setEnabled(false);
    px = draw();
    EXPECT_TRUE(near(at(px, 19, 32), 0, 0, 0));
    EXPECT_TRUE(near(at(px, 32, 32), 255, 0, 0));
}

}  // namespace
}  // namespace engine::render
