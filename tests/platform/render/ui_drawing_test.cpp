// What the media panels are made of, drawn: justified lines of a label touch
// both its sides.
#include "gl_test_context.h"
#include "scene_render_fixture.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::render {
namespace {

class UiDrawingTest : public testing::SceneRenderTest {};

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
