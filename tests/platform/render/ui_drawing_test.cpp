// What the media panels are made of, drawn: a sliced frame keeps its corners
// at any size, the mouse wheel moves a scroll view's content while its
// viewport clips it, and justified lines of a label touch both its sides.
#include "gl_test_context.h"
#include "scene_render_fixture.h"

#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::render {
namespace {

using testing::near;
using testing::Rgba;

class UiDrawingTest : public testing::SceneRenderTest {};

// A 32×32 frame picture with a border of 8 texels: red corners, green edges,
// a blue centre.
std::shared_ptr<Sprite> frameSprite() {
    std::vector<std::uint8_t> px(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool edgeX = x < 8 || x >= 24, edgeY = y < 8 || y >= 24;
            std::uint8_t* p = &px[(static_cast<size_t>(y) * 32 + x) * 4];
            p[0] = edgeX && edgeY ? 255 : 0;
            p[1] = edgeX != edgeY ? 255 : 0;
            p[2] = !edgeX && !edgeY ? 255 : 0;
        }
    auto tex = std::make_shared<Texture>("frame", 32, 32, px);
    tex->filterMode = FilterMode::Point;
    const Rect all{0, 0, 32, 32};
    return std::make_shared<Sprite>("frame", tex, all, Vec2{0.5f, 0.5f}, 100.0f, Vec4{8, 8, 8, 8});
}

// Corners keep their size in pixels whatever the panel's size; the
// texel density of the canvas and of the image scale them; without the
// centre, the middle shows what is behind.
TEST_F(UiDrawingTest, SlicedFrameKeepsItsCornersAtEverySize) {
    struct Case {
        int w, h;
        float referencePixelsPerUnit, multiplier;
        bool fillCenter;
        int corner;  // expected corner size in pixels
    };
    const Case cases[] = {
        {100, 60, 100, 1, true, 8},
        {240, 180, 100, 1, true, 8},
        {240, 180, 200, 1, true, 16},
        {240, 180, 100, 2, true, 4},
        {240, 180, 100, 1, false, 8},
        // Narrower than its two borders: they share the width.
        {10, 60, 100, 1, true, 5},
    };
    for (const Case& c : cases) {
        makeHarness(320, 240);
        load(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" scaleMode="constantPixelSize" referencePixelsPerUnit=")" +
             std::to_string(c.referencePixelsPerUnit) + R"("/>
            <object name="Panel">
              <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="40 30"
                             sizeDelta=")" +
             std::to_string(c.w) + " " + std::to_string(c.h) + R"("/>
              <Image type="sliced"/>
            </object>
          </object>
        </scene>)");
        auto* img = harness_->find("Canvas/Panel")->getComponent<Image>();
        img->sprite = frameSprite();
        img->pixelsPerUnitMultiplier = c.multiplier;
        img->fillCenter = c.fillCenter;
        auto px = draw();
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " ppu " +
                                 std::to_string(c.referencePixelsPerUnit) + " x" +
                                 std::to_string(c.multiplier);
        const int x0 = 40, y0 = 30, x1 = 40 + c.w, y1 = 30 + c.h, k = c.corner;
        // Every corner, just inside its far edge.
        for (auto [x, y] : {std::pair{x0 + k - 1, y0 + k - 1}, std::pair{x1 - k, y0 + k - 1},
                            std::pair{x0 + k - 1, y1 - k}, std::pair{x1 - k, y1 - k}})
            EXPECT_TRUE(near(at(px, x, y), 255, 0, 0)) << what << " corner at " << x << "," << y;
        if (c.w > 2 * k + 2) {
            // Just past the corner along the bottom and top edges: the edge.
            EXPECT_TRUE(near(at(px, x0 + k + 1, y0 + 1), 0, 255, 0)) << what;
            EXPECT_TRUE(near(at(px, x1 - k - 2, y1 - 2), 0, 255, 0)) << what;
            EXPECT_TRUE(near(at(px, x0 + 1, (y0 + y1) / 2), 0, 255, 0)) << what << " left edge";
            const Rgba centre = at(px, (x0 + x1) / 2, (y0 + y1) / 2);
            EXPECT_TRUE(c.fillCenter ? near(centre, 0, 0, 255) : near(centre, 0, 0, 0)) << what << " centre";
        }
        // Nothing outside the panel.
        EXPECT_TRUE(near(at(px, x0 - 2, y0 - 2), 0, 0, 0)) << what;
        EXPECT_TRUE(near(at(px, x1 + 1, y1 + 1), 0, 0, 0)) << what;
    }
}

// A tiled frame repeats its centre at the picture's own size instead of
// stretching it: four tiles of two stripes over four times the width, as
// separate tiles or, for a texture that repeats by itself, as one quad.
TEST_F(UiDrawingTest, TiledImageRepeatsItsCentreAtItsOwnSize) {
    for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
        makeHarness(320, 240);
        load(R"(<scene name="S">
      <object name="Canvas">
        <Canvas renderMode="overlay" scaleMode="constantPixelSize"/>
        <object name="Panel">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="0 0" sizeDelta="64 16"/>
          <Image type="tiled"/>
        </object>
      </object>
    </scene>)");
        // 16×16: left half white, right half black; no border.
        std::vector<std::uint8_t> px(16 * 16 * 4, 255);
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                for (int ch = 0; ch < 3; ++ch) px[(static_cast<size_t>(y) * 16 + x) * 4 + ch] = 0;
        auto tex = std::make_shared<Texture>("stripes", 16, 16, px);
        tex->filterMode = FilterMode::Point;
        tex->wrapMode = wrap;
        harness_->find("Canvas/Panel")->getComponent<Image>()->sprite = Sprite::fromTexture(tex);
        auto frame = draw();
        for (int tile = 0; tile < 4; ++tile) {
            EXPECT_TRUE(near(at(frame, tile * 16 + 4, 8), 255, 255, 255)) << "tile " << tile;
            EXPECT_TRUE(near(at(frame, tile * 16 + 12, 8), 0, 0, 0)) << "tile " << tile;
        }
        EXPECT_TRUE(near(at(frame, 70, 8), 0, 0, 0)) << "nothing past the panel";
    }
}

// The wheel over a scroll view moves its content (wheel towards the visitor:
// further down the page), and the content shows only inside the viewport.
TEST_F(UiDrawingTest, WheelScrollsTheViewAndItsViewportClipsTheContent) {
    makeHarness(400, 300);
    load(R"(<scene name="S">
      <object name="EventSystem"><EventSystem/></object>
      <object name="Canvas">
        <Canvas renderMode="overlay" scaleMode="constantPixelSize"/>
        <object name="View" id="view">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="50 50" sizeDelta="300 200"/>
          <Image color="0.2 0.2 0.2 1"/>
          <RectMask2D/>
          <ScrollRect content="#content" horizontal="false" inertia="false"/>
          <object name="Content" id="content">
            <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 1000"/>
            <object name="Red">
              <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 100"/>
              <Image color="1 0 0 1"/>
            </object>
            <object name="Green">
              <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" anchoredPosition="0 -300" sizeDelta="0 100"/>
              <Image color="0 1 0 1"/>
            </object>
          </object>
        </object>
      </object>
    </scene>)");
    auto count = [&](const std::vector<std::uint8_t>& px, int r, int g, int b, bool outsideOnly) {
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const bool inside = x >= 50 && x < 350 && y >= 50 && y < 250;
                if ((!outsideOnly || !inside) && near(at(px, x, y), r, g, b)) ++n;
            }
        return n;
    };
    auto px = draw();
    EXPECT_TRUE(near(at(px, 200, 230), 255, 0, 0)) << "the top of the content";
    EXPECT_EQ(count(px, 0, 255, 0, false), 0);
    // Five steps towards the visitor: 300 canvas units further down.
    harness_->scroll({200, 150}, {0, -5});
    EXPECT_FLOAT_EQ(harness_->find("Canvas/View/Content")->rectTransform()->anchoredPosition.y,
                    5 * ScrollRect::kScrollStep);
    px = draw();
    EXPECT_TRUE(near(at(px, 200, 230), 0, 255, 0)) << "what was 300 units down is at the top";
    EXPECT_EQ(count(px, 255, 0, 0, false), 0) << "the red block went up out of the view";
    // A long scroll the other way stops at the top; nothing ever shows outside.
    harness_->scroll({200, 150}, {0, 40});
    EXPECT_FLOAT_EQ(harness_->find("Canvas/View/Content")->rectTransform()->anchoredPosition.y, 0);
    // One step down: the red block's lower part is in view, its upper part is
    // cut at the viewport's top.
    harness_->scroll({200, 150}, {0, -1});
    px = draw();
    EXPECT_EQ(count(px, 255, 0, 0, true) + count(px, 0, 255, 0, true), 0) << "content drawn outside";
    EXPECT_EQ(count(px, 255, 0, 0, false), 300 * (100 - static_cast<int>(ScrollRect::kScrollStep)))
        << "the red block's lower part, the whole width of the view";
}

// Rows of lit pixels, grouped into text lines (gaps between them), with the
// leftmost and rightmost lit column of each.
struct InkLine {
    int left = 1 << 30, right = -1;
};
std::vector<InkLine> inkLines(const std::vector<std::uint8_t>& px, int w, int h) {
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = h - 1; y >= 0; --y) {
        InkLine row;
        for (int x = 0; x < w; ++x)
            if (testing::pixelAt(px, w, x, y).r > 100) {
                row.left = std::min(row.left, x);
                row.right = std::max(row.right, x);
            }
        if (row.right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.emplace_back();
        inLine = true;
        lines.back().left = std::min(lines.back().left, row.left);
        lines.back().right = std::max(lines.back().right, row.right);
    }
    return lines;
}

TEST_F(UiDrawingTest, JustifiedLinesTouchBothMarginsAndTheLastLineStaysLeft) {
    const std::string text =
        "The outer walls were raised in the <b>thirteenth century</b> by the counts of the valley and "
        "strengthened during the long wars that followed, when the keep was given its present form.";
    int ragged = 0;
    for (const char* alignment : {"Justified", "TopLeft"}) {
        makeHarness(400, 300);
        load(std::string(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" scaleMode="constantPixelSize"/>
            <object name="Label">
              <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="60 20" sizeDelta="280 260"/>
              <Text fontSize="18" lineSpacing="1.6" alignment=")") +
             alignment + R"("/>
            </object>
          </object>
        </scene>)");
        harness_->find("Canvas/Label")->getComponent<Text>()->text = text;
        const auto lines = inkLines(draw(), 400, 300);
        ASSERT_GE(lines.size(), 4u) << alignment;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].left, 60, 3) << alignment << " line " << i;
            EXPECT_LE(lines[i].right, 341) << alignment << " line " << i;
            if (std::string(alignment) == "Justified" && i + 1 < lines.size()) {
                EXPECT_GE(lines[i].right, 336) << "line " << i << " reaches the right margin";
            }
            if (std::string(alignment) == "TopLeft" && i + 1 < lines.size()) ragged += lines[i].right < 330;
        }
        EXPECT_LT(lines.back().right, 320) << alignment << ": the last line keeps the width of its words";
    }
    EXPECT_GT(ragged, 0) << "left aligned, the same lines end short of the margin";
}

}  // namespace
}  // namespace engine::render
