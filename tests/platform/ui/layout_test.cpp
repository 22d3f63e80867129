/*
 * Loads small scenes from XML text and checks the rectangles, scale factors and scroll positions
 * the UI system computes from them. The fixture's helper turns a child's rectangle into top-left
 * coordinates, so the layout group tests can state their expected numbers in the order padding is
 * read. The aspect ratio cases run through a parameterized fixture built on the same class, while
 * the canvas and scroll view tests read the components directly. Each test loads its scene before
 * it looks anything up.
 */
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

#include <string>

using engine::RectTransform;
using engine::Vec2;

namespace {

class LayoutTest : public uitest::UiTest {
protected:
    // The child's rectangle in its parent's coordinates, measured from the
    // parent's top-left corner: x right, y down.
    engine::Rect fromTopLeft(const std::string& path) {
        // The path must name an object whose own transform and whose parent's are both
        // RectTransforms, since neither pointer is checked before use.
        RectTransform* rt = h.find(path)->rectTransform();
        auto* parent = dynamic_cast<RectTransform*>(rt->parent());
        const engine::Rect pr = parent->rect();
        const engine::Rect r = rt->rect();
        const engine::Vec3 p = rt->localPosition();
        // Both rects are relative to their own pivots, so the child's position is added and the
        // parent's left edge taken off. With centred pivots, a 100 wide child at x -140 in a 400
        // wide parent gives -140 - 50 + 200 = 10.
        const float left = p.x + r.x - pr.x;
        // The engine's y points up, so top is the distance from the parent's upper edge down to
        // the child's. Rotation and scale are left out.
        const float top = (pr.y + pr.height) - (p.y + r.y + r.height);
        return {left, top, r.width, r.height};
    }
};

TEST_F(LayoutTest, VerticalGroupAppliesPaddingAndSpacing) {
    // Padding reads left, right, top, bottom: A starts at x 10, y 30.
    load(R"(<scene name="S">
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="List"><RectTransform sizeDelta="400 600"/>
      <VerticalLayoutGroup padding="10 20 30 40" spacing="5" childForceExpandWidth="false" childForceExpandHeight="false"/>
      <object name="A"><RectTransform sizeDelta="100 100"/></object>
      <object name="B"><RectTransform anchorMin="0 0" anchorMax="1 0" sizeDelta="-300 50"/></object>
      <object name="Off" active="false"><RectTransform sizeDelta="100 100"/></object>
      <object name="C"><RectTransform sizeDelta="80 80"/></object>
    </object>
  </object>
</scene>)");
    EXPECT_EQ(fromTopLeft("Canvas/List/A"), (engine::Rect{10, 30, 100, 100}));
    // Width is the 400 of the parent less 300, and y is 30 + 100 + 5. The size has to survive the
    // group placing a child whose anchors were stretched.
    EXPECT_EQ(fromTopLeft("Canvas/List/B"),
              (engine::Rect{10, 135, 100, 50}));  // stretched child keeps its size
    // 135 + 50 + 5 = 190. Had the inactive child counted, C would sit another 105 lower, its
    // height plus one spacing.
    EXPECT_EQ(fromTopLeft("Canvas/List/C"), (engine::Rect{10, 190, 80, 80}));  // inactive child takes no room
}

TEST_F(LayoutTest, HorizontalGroupSharesTheWidthItControls) {
    load(R"(<scene name="S">
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Bar"><RectTransform sizeDelta="330 100"/>
      <HorizontalLayoutGroup padding="10 20 5 5" spacing="10" childControlWidth="true" childControlHeight="true"
                             childForceExpandHeight="false" childAlignment="MiddleCenter"/>
      <object name="A"><RectTransform/><LayoutElement preferredWidth="50" preferredHeight="40"/></object>
      <object name="B"><RectTransform/><LayoutElement preferredWidth="50" preferredHeight="90" flexibleWidth="3"/></object>
    </object>
  </object>
</scene>)");
    // 300 inner - 10 spacing - 100 preferred = 190 left over, shared 1:3.
    EXPECT_EQ(fromTopLeft("Canvas/Bar/A"), (engine::Rect{10, 30, 97.5f, 40}));
    // B gets 50 + 190 * 3/4 = 192.5 and starts after A at 10 + 97.5 + 10. A names no flexible
    // width yet still receives one share. Vertically, A's 40 is centred in the inner 90, hence y
    // 30, while B fills it from y 5.
    EXPECT_EQ(fromTopLeft("Canvas/Bar/B"), (engine::Rect{117.5f, 5, 192.5f, 90}));
    auto* group = get<engine::HorizontalLayoutGroup>("Canvas/Bar");
    // Argument 0 is the horizontal axis: 30 + 10 + 100. The 190 left over is not part of it.
    EXPECT_FLOAT_EQ(group->sizes(0).preferred, 140);  // padding + spacing + preferred widths
}

struct FitterCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* mode;
    Vec2 parent;
    // Width divided by height: 2 with a height of 800 gives a width of 1600.
    float ratio;
    Vec2 size;
};

class Fitter : public LayoutTest, public ::testing::WithParamInterface<FitterCase> {};

TEST_P(Fitter, SizesTheRectangleFromItsParent) {
    const FitterCase& c = GetParam();
    load(R"(<scene name="S">
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Frame"><RectTransform sizeDelta=")" +
         std::to_string(c.parent.x) + " " + std::to_string(c.parent.y) + R"("/>
      <object name="Map"><RectTransform sizeDelta="10 10"/>
        <AspectRatioFitter aspectMode=")" +
         c.mode + "\" aspectRatio=\"" + std::to_string(c.ratio) + R"("/></object>
    </object>
  </object>
</scene>)");
    RectTransform* map = h.find("Canvas/Frame/Map")->rectTransform();
    // The scene gives Map 10 by 10, so a fitter that did nothing would fail here.
    EXPECT_EQ(map->size(), c.size);
    EXPECT_EQ(map->localPosition(), (engine::Vec3{0, 0, 0}));  // centred on its parent
}

// Enveloping takes the smallest rectangle of the ratio that covers the parent, fitting the largest
// that stays inside. For 800x400 at ratio 1 that means 800x800 against 400x400. Wide and tall
// parents make a different side decide.
INSTANTIATE_TEST_SUITE_P(
    Modes, Fitter,
    ::testing::Values(FitterCase{"EnvelopeWideParent", "envelopeParent", {800, 400}, 1, {800, 800}},
                      FitterCase{"EnvelopeTallParent", "envelopeParent", {400, 800}, 2, {1600, 800}},
                      FitterCase{"FitWideParent", "fitInParent", {800, 400}, 1, {400, 400}},
                      FitterCase{"FitTallParent", "fitInParent", {400, 800}, 2, {400, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, CanvasScalesWithTheScreen) {
    load(R"(<scene name="S">
  <object name="Wide"><Canvas renderMode="overlay" referenceResolution="1280 720"/></object>
  <object name="Tall"><Canvas renderMode="overlay" referenceResolution="1920 540" matchWidthOrHeight="1"/></object>
  <object name="Mid"><Canvas renderMode="overlay" referenceResolution="960 1080" matchWidthOrHeight="0.5"/></object>
  <object name="Holder"><Transform localPosition="5 5 5" localScale="2 2 2"/>
    <object name="Nested"><Canvas renderMode="overlay"/></object>
  </object>
</scene>)");
    // An overlay canvas covers the screen wherever it sits in the hierarchy.
    auto* nested = h.find("Holder/Nested");
    // The holder's offset of 5 and scale of 2 must leave no trace in either the position or the
    // scale.
    EXPECT_EQ(nested->transform().position(), (engine::Vec3{960, 540, 0}));
    EXPECT_EQ(nested->transform().lossyScale(), (engine::Vec3{1, 1, 1}));
    auto* wide = get<engine::Canvas>("Wide");
    // With no match value given, width decides: 1920 / 1280. The canvas then measures 1920 / 1.5
    // by 1080 / 1.5 in its own units.
    EXPECT_FLOAT_EQ(wide->scaleFactor(), 1.5f);
    EXPECT_EQ(wide->object().rectTransform()->size(), (Vec2{1280, 720}));
    EXPECT_EQ(wide->object().transform().position(), (engine::Vec3{960, 540, 0}));
    EXPECT_FLOAT_EQ(get<engine::Canvas>("Tall")->scaleFactor(), 2.0f);
    // Width alone would give 2 and height 1; the blend is geometric, so a plain average of 1.5
    // fails.
    EXPECT_NEAR(get<engine::Canvas>("Mid")->scaleFactor(), 1.41421f, 1e-4f);  // sqrt(2 * 1)
}

TEST_F(LayoutTest, ScrollViewDragsClampsAndReportsItsPosition) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="View" id="view"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="500 500" sizeDelta="400 400"/>
      <Image/>
      <ScrollRect content="#content" horizontal="false" movementType="clamped" inertia="false"/>
      <object name="Content" id="content">
        <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 1000"/>
      </object>
    </object>
  </object>
</scene>)");
    auto* scroll = get<engine::ScrollRect>("Canvas/View");
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // top shown
    // The content is 1000 tall in a 400 view, so 600 is hidden. Dragging up by 300 shows half of
    // that, and the position falls from 1 to 0.5.
    h.drag({500, 400}, {500, 700}, 0.25f);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 300);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // The press must land inside the view, which spans 300 to 700. Unclamped, the 680 of travel
    // would bring the content to 980.
    h.drag({500, 320}, {500, 1000}, 0.25f);  // past the bottom: held at the edge
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 600);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 0);
}

}  // namespace
