// Scrolling with the mouse wheel: the event system hands a scroll to the
// nearest scroll handler above what is under the pointer and on up while
// handlers decline it; a scroll view moves its content by whole wheel steps,
// turns the wheel's axis to its own, holds at the edges and passes the wheel
// on when it has nothing to scroll.
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/headless/tour.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

using engine::EventSystem;
using engine::ScrollRect;
using engine::Vec2;

namespace {

struct Wheel : engine::Behaviour, engine::ScrollHandler {
    bool takes = true;
    std::vector<Vec2> seen;
    bool onScroll(engine::PointerEvent& e) override {
        seen.push_back(e.scrollDelta);
        return takes;
    }
};

class ScrollTest : public uitest::UiTest {};

// Overlay canvas 1920x1080 at scale 1: Outer > Middle > Inner, with a button
// on Inner; a separate Other beside them.
const char* kNested = R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Outer">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 100" sizeDelta="800 800"/>
      <Image/>
      <object name="Middle">
        <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="-100 -100"/>
        <object name="Inner">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 100" sizeDelta="200 200"/>
          <Image/>
          <Button/>
        </object>
      </object>
    </object>
    <object name="Other">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="1200 100" sizeDelta="200 200"/>
      <Image/>
    </object>
  </object>
</scene>)";

TEST_F(ScrollTest, AScrollGoesUpThePartsUntilAHandlerTakesIt) {
    struct Case {
        const char* name;
        bool middleHandler, middleTakes, middleEnabled;
        Vec2 at;
        int outerSeen, middleSeen;
        const char* taker;
        const char* first;  // the handler a scroll there reaches first
    };
    const Case cases[] = {
        // Over the button of Inner: no handler there, Middle's takes it.
        {"nearest above the button", true, true, true, {250, 250}, 0, 1, "Middle", "Middle"},
        // Middle declines (nothing to scroll): it goes on to Outer.
        {"declined goes on up", true, false, true, {250, 250}, 1, 1, "Outer", "Middle"},
        // A switched-off handler is passed over.
        {"disabled handler skipped", true, true, false, {250, 250}, 1, 0, "Outer", "Outer"},
        {"no handler in between", false, false, true, {250, 250}, 1, 0, "Outer", "Outer"},
        // Outer's own picture, outside Middle's children.
        {"on the parent itself", true, true, true, {120, 120}, 1, 0, "Outer", "Outer"},
        // Nothing under the pointer, or only an object without a handler.
        {"empty screen", true, true, true, {1700, 1000}, 0, 0, nullptr, nullptr},
        {"beside the views", true, true, true, {1300, 200}, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        load(kNested);
        auto* outer = h.find("Canvas/Outer")->addComponent<Wheel>();
        Wheel* middle = nullptr;
        if (c.middleHandler) {
            middle = h.find("Canvas/Outer/Middle")->addComponent<Wheel>();
            middle->takes = c.middleTakes;
            middle->setEnabled(c.middleEnabled);
        }
        engine::SceneObject* taker = EventSystem::current->processScroll(c.at, {0, -2});
        EXPECT_EQ(static_cast<int>(outer->seen.size()), c.outerSeen) << c.name;
        EXPECT_EQ(middle ? static_cast<int>(middle->seen.size()) : 0, c.middleSeen) << c.name;
        EXPECT_EQ(taker ? taker->name : std::string("none"), c.taker ? c.taker : "none") << c.name;
        for (Vec2 seen : outer->seen) EXPECT_EQ(seen, (Vec2{0, -2})) << c.name;
        // What a backend asks before it turns the wheel into a pinch.
        engine::SceneObject* first = EventSystem::scrollTargetAt(c.at);
        EXPECT_EQ(first ? first->name : std::string("none"), c.first ? c.first : "none") << c.name;
    }
}

// The frame's wheel steps (Input's mouse.scroll) reach the handler under the
// mouse once per frame; spread over frames, they add up to the whole.
TEST_F(ScrollTest, TheWheelOfEachFrameReachesTheHandlerUnderTheMouse) {
    load(kNested);
    auto* outer = h.find("Canvas/Outer")->addComponent<Wheel>();
    h.scroll({250, 250}, {0, 3});
    ASSERT_EQ(outer->seen.size(), 1u);
    EXPECT_EQ(outer->seen[0], (Vec2{0, 3}));
    outer->seen.clear();
    h.scroll({250, 250}, {1, -2}, 0.1f);  // six frames, a touchpad's scroll
    ASSERT_EQ(outer->seen.size(), 6u);
    Vec2 sum{};
    for (Vec2 s : outer->seen) sum += s;
    EXPECT_NEAR(sum.x, 1, 1e-5f);
    EXPECT_NEAR(sum.y, -2, 1e-5f);
    // The scroll lasts its frame only.
    outer->seen.clear();
    h.frames(3);
    EXPECT_TRUE(outer->seen.empty());
    EXPECT_EQ(engine::Input::mouse().scroll, (Vec2{}));
    // A tap in a list is still a tap: the wheel handler does not take presses.
    int clicks = 0;
    auto c = get<engine::Button>("Canvas/Outer/Middle/Inner")->onClick.addListener([&] { ++clicks; });
    h.tap(Vec2{250, 250});
    EXPECT_EQ(clicks, 1);
}

// A scroll view 400×400 at (500, 500), content sized per case.
std::string scrollView(const std::string& scrollRect, const std::string& contentSize) {
    return R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="View" id="view">
      <RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="500 500" sizeDelta="400 400"/>
      <Image/>
      <RectMask2D/>
      )" + scrollRect +
           R"(
      <object name="Content" id="content">
        <RectTransform anchorMin="0 1" anchorMax="0 1" pivot="0 1" sizeDelta=")" +
           contentSize + R"("/>
      </object>
    </object>
  </object>
</scene>)";
}

TEST_F(ScrollTest, AScrollViewMovesByWheelStepsAlongItsOwnAxesAndHoldsAtTheEdges) {
    const float step = ScrollRect::kScrollStep;
    struct Case {
        const char* name;
        const char* settings;
        const char* contentSize;
        Vec2 steps;
        Vec2 moved;  // the content's anchored position afterwards
        bool taken;
    };
    const Case cases[] = {
        {"down the page", R"(horizontal="false")", "400 1000", {0, -2}, {0, 2 * step}, true},
        {"sensitivity",
         R"(horizontal="false" scrollSensitivity="0.5")",
         "400 1000",
         {0, -2},
         {0, step},
         true},
        {"touchpad fraction", R"(horizontal="false")", "400 1000", {0, -0.25f}, {0, 0.25f * step}, true},
        // 600 units hidden: ten steps stop at the bottom edge.
        {"held at the bottom", R"(horizontal="false")", "400 1000", {0, -10}, {0, 600}, true},
        // Already at the top: nothing moves, but the view has something to
        // scroll that way round, so the wheel is its own.
        {"held at the top", R"(horizontal="false")", "400 1000", {0, 3}, {0, 0}, true},
        {"held even when elastic",
         R"(horizontal="false" movementType="elastic")",
         "400 1000",
         {0, 5},
         {0, 0},
         true},
        // A sideways swipe on a list scrolls it as turning down would.
        {"swipe right on a list", R"(horizontal="false")", "400 1000", {2, 0.5f}, {0, 2 * step}, true},
        // A carousel takes the plain wheel: turning down goes to the right.
        {"wheel on a carousel", R"(vertical="false")", "1600 400", {0, -1}, {-step, 0}, true},
        {"swipe on a carousel", R"(vertical="false")", "1600 400", {3, 0}, {-3 * step, 0}, true},
        {"both ways", "", "1600 1000", {1, -1}, {-step, step}, true},
        // Nothing hidden on the wheel's axis: the wheel goes elsewhere.
        {"short list", R"(horizontal="false")", "400 300", {0, -1}, {0, 0}, false},
        {"both ways, nothing hidden sideways", "", "400 1000", {1, 0}, {0, 0}, false},
        {"locked both ways", R"(horizontal="false" vertical="false")", "1600 1000", {0, -1}, {0, 0}, false},
        {"unrestricted",
         R"(horizontal="false" movementType="unrestricted")",
         "400 300",
         {0, 2},
         {0, -2 * step},
         true},
    };
    for (const Case& c : cases) {
        const std::string settings = c.settings;
        const std::string movement =
            settings.find("movementType") == std::string::npos ? R"( movementType="clamped")" : "";
        load(
            scrollView("<ScrollRect content=\"#content\"" + movement + " " + settings + "/>", c.contentSize));
        auto* view = get<ScrollRect>("Canvas/View");
        ASSERT_NE(view, nullptr) << c.name;
        engine::SceneObject* taker = EventSystem::current->processScroll({500, 500}, c.steps);
        EXPECT_EQ(taker == &view->object(), c.taken) << c.name;
        const Vec2 p = view->content->anchoredPosition;
        EXPECT_NEAR(p.x, c.moved.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.moved.y, 1e-3f) << c.name;
    }
}

// The normalized position and its event follow the wheel; a wheel step stops
// a coasting list; a view held by a zoom gesture keeps the wheel but does not
// move.
TEST_F(ScrollTest, TheWheelReportsThePositionStopsCoastingAndWaitsWhileBlocked) {
    load(scrollView(R"(<ScrollRect content="#content" horizontal="false" movementType="clamped"/>)",
                    "400 1000"));
    auto* view = get<ScrollRect>("Canvas/View");
    std::vector<float> reported;
    auto c = view->onVerticalChanged.addListener([&](float v) { reported.push_back(v); });
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);
    h.scroll({500, 500}, {0, -5});
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0.5f, 1e-4f);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 0.5f, 1e-4f);

    view->velocity = {0, 2000};
    h.scroll({500, 500}, {0, 1});
    EXPECT_EQ(view->velocity, (Vec2{}));
    const float y = view->content->anchoredPosition.y;
    h.frames(10);
    EXPECT_FLOAT_EQ(view->content->anchoredPosition.y, y) << "no coasting after the wheel";

    view->blocked = true;
    EXPECT_EQ(EventSystem::current->processScroll({500, 500}, {0, -1}), &view->object());
    EXPECT_FLOAT_EQ(view->content->anchoredPosition.y, y);
}

// A list inside a carousel: a plain wheel scrolls the list while it has
// something to show that way, and the carousel when the list is short.
TEST_F(ScrollTest, AShortListInsideACarouselLetsTheWheelTurnTheCarousel) {
    for (const char* listHeight : {"1000", "200"}) {
        load(std::string(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Carousel">
      <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 100" sizeDelta="800 600"/>
      <Image/>
      <ScrollRect content="#pages" vertical="false" movementType="clamped"/>
      <object name="Pages" id="pages">
        <RectTransform anchorMin="0 0" anchorMax="0 1" pivot="0 0.5" sizeDelta="2400 0"/>
        <object name="Page">
          <RectTransform anchorMin="0 0" anchorMax="0 0" pivot="0 0" anchoredPosition="100 100" sizeDelta="400 400"/>
          <Image/>
          <ScrollRect content="#list" horizontal="false" movementType="clamped"/>
          <object name="List" id="list">
            <RectTransform anchorMin="0 1" anchorMax="1 1" pivot="0.5 1" sizeDelta="0 )") +
             listHeight + R"("/>
          </object>
        </object>
      </object>
    </object>
  </object>
</scene>)");
        const bool longList = std::string(listHeight) == "1000";
        h.scroll({300, 300}, {0, -1});
        EXPECT_FLOAT_EQ(get<ScrollRect>("Canvas/Carousel/Pages/Page")->content->anchoredPosition.y,
                        longList ? ScrollRect::kScrollStep : 0)
            << listHeight;
        EXPECT_FLOAT_EQ(get<ScrollRect>("Canvas/Carousel")->content->anchoredPosition.x,
                        longList ? 0 : -ScrollRect::kScrollStep)
            << listHeight;
    }
}

// Tours scroll over an object by its path or at a point, in one frame or
// spread over some seconds.
TEST_F(ScrollTest, ATourScrollsOverAnObjectOrAPoint) {
    load(scrollView(R"(<ScrollRect content="#content" horizontal="false" movementType="clamped"/>)",
                    "400 1000"));
    auto* view = get<ScrollRect>("Canvas/View");
    ASSERT_TRUE(engine::Tour::runText("scroll Canvas/View 0,-2\nscroll 500,500 0,-1 0.25\n", "wheel.tour",
                                      h.input()));
    EXPECT_NEAR(view->content->anchoredPosition.y, 3 * ScrollRect::kScrollStep, 1e-3f);
    for (const char* bad :
         {"scroll Canvas/Nowhere 0,-1", "scroll 500,500 down", "scroll 500,500 0,nan", "scroll 500,500"}) {
        h.clearLog();
        EXPECT_FALSE(engine::Tour::runText(std::string(bad) + "\n", "bad.tour", h.input())) << bad;
        EXPECT_TRUE(h.logged("bad.tour:1")) << bad;
    }
    EXPECT_NEAR(view->content->anchoredPosition.y, 3 * ScrollRect::kScrollStep, 1e-3f);
}

}  // namespace
