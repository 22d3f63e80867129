/*
 * Exercises the UI event system from input to handler: scenes are written as inline text, fingers,
 * taps, drags or a mouse are fed in through the harness `h`, and the tests check which handlers
 * ran, how often and in what order. Clicks are counted through listeners on buttons, while press,
 * drag, tap and hover events are recorded by small behaviours that a test adds to a scene object.
 * Objects have to be looked up after the scene is loaded, and listeners or recorders attached
 * before the input is played. Some tests ask the static raycast and pointer queries directly, and
 * the last one checks the warning given at load when a scene has controls but no event system.
 */
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Button;
using engine::EventSystem;
using engine::Vec2;

namespace {

// Fixture that owns the click counters and the listener connections, so both outlive the local
// variables of a test body.
class EventSystemTest : public uitest::UiTest {
protected:
    // Counts the clicks of the button at `path`.
    int* countClicks(const std::string& path) {
        // Each counter is its own heap allocation: the listener and the caller keep a raw pointer
        // to it, which must stay valid when the vector grows for the next button.
        counters_.push_back(std::make_unique<int>(0));
        int* n = counters_.back().get();
        connections_.push_back(get<Button>(path)->onClick.addListener([n] { ++*n; }));
        return n;
    }
    std::vector<std::unique_ptr<int>> counters_;
    // Declared after `counters_` and therefore destroyed before it, so the integers the listeners
    // write to outlast the stored connections.
    std::vector<engine::Connection> connections_;
};

// Overlay canvas 1920x1080 at scale 1; (x, y) of a rectangle is its centre.
std::string rect(int x, int y, int w, int h) {
    // Both anchors sit on the parent's (0, 0) corner, so the position counts from there and, at
    // scale 1, equals the screen point used in a tap. For example, rect(500, 500, 400, 400) covers
    // 300 to 700 on both axes. This holds for direct children of the canvas, which is how the
    // tests use it.
    return "<RectTransform anchorMin=\"0 0\" anchorMax=\"0 0\" anchoredPosition=\"" + std::to_string(x) +
           " " + std::to_string(y) + "\" sizeDelta=\"" + std::to_string(w) + " " + std::to_string(h) + "\"/>";
}

// One setting of the canvas group, with the clicks expected on the button inside it and on the
// button behind it after a single tap.
struct GroupCase {
    const char* name;
    bool blocksRaycasts;
    bool interactable;
    int frontClicks;
    int backClicks;
};

class GroupTap : public EventSystemTest, public ::testing::WithParamInterface<GroupCase> {};

// Front is stretched over Group, and Group has the same rectangle as Back, so one tap point lies
// on both buttons. Back comes earlier among the siblings and is therefore behind; it can be
// clicked only when the group lets the ray through.
TEST_P(GroupTap, ReachesTheButtonOnlyThroughAGroupThatBlocksRaycasts) {
    const GroupCase& c = GetParam();
    load(std::string(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Back">)") +
         rect(500, 500, 400, 400) + R"(<Image/><Button/></object>
    <object name="Group">)" +
         rect(500, 500, 400, 400) + "<CanvasGroup blocksRaycasts=\"" + (c.blocksRaycasts ? "true" : "false") +
         "\" interactable=\"" + (c.interactable ? "true" : "false") + R"("/>
      <object name="Front"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/><Image/><Button/></object>
    </object>
  </object>
</scene>)");
    int* front = countClicks("Canvas/Group/Front");
    int* back = countClicks("Canvas/Back");
    // The tap is expected to return true in the PassThrough case as well, where Front gets no
    // click, so the result says nothing about who received it. The counters decide that.
    ASSERT_TRUE(h.tap("Canvas/Group/Front"));
    EXPECT_EQ(*front, c.frontClicks);
    EXPECT_EQ(*back, c.backClicks);
}

// NotInteractable expects no click at all: the group still stops the ray, so Back is not reached,
// yet Front does not react. The lambda turns each case's name into the test's suffix, so names
// must be unique and made of characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(Groups, GroupTap,
                         ::testing::Values(GroupCase{"Blocking", true, true, 1, 0},
                                           GroupCase{"PassThrough", false, true, 0, 1},
                                           GroupCase{"NotInteractable", true, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scene has no EventSystem object: the static raycasts must work from the canvases alone.
TEST_F(EventSystemTest, RaycastListsEveryElementFrontMostFirst) {
    // Two overlay canvases over the same point: the higher sort order wins
    // even though it comes first in the scene; inside a canvas later
    // siblings and children are in front. Non-targets and clipped elements
    // are left out.
    load(R"(<scene name="S">
  <object name="Top"><Canvas renderMode="overlay" sortOrder="5"/>
    <object name="W">)" +
         rect(300, 300, 100, 100) + R"(<Image/></object>
  </object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="X">)" +
         rect(300, 300, 200, 200) + R"(<Image/>
      <object name="Z"><RectTransform sizeDelta="50 50"/><Image/></object>
      <object name="Ghost"><RectTransform sizeDelta="50 50"/><Image raycastTarget="false"/></object>
    </object>
    <object name="Y">)" +
         rect(300, 300, 200, 200) + R"(<Text text="over X"/></object>
    <object name="Clip">)" +
         rect(100, 100, 50, 50) + R"(<RectMask2D/>
      <object name="Outside"><RectTransform anchoredPosition="200 200" sizeDelta="50 50"/><Image/></object>
    </object>
    <object name="Disabled">)" +
         rect(300, 300, 200, 200) + R"(<Image enabled="false"/></object>
  </object>
</scene>)");
    // Outside is centred at 100 + 200 = 300 on both axes, exactly under this point, but its
    // parent's mask shows only 75 to 125. It would be in the list if clipping were ignored.
    auto hits = EventSystem::raycastAll({300, 300});
    std::vector<std::string> names;
    for (auto& r : hits) names.push_back(r.object->name);
    // W comes from the canvas with sort order 5. In the other canvas Y is a later sibling than X,
    // and Z is a child of X and so in front of it. The list is compared as a whole, so an extra
    // hit such as Ghost or Disabled fails it too.
    EXPECT_EQ(names, (std::vector<std::string>{"W", "Y", "Z", "X"}));

    // The clipped child lies under (300, 300) too, but outside its mask.
    EXPECT_TRUE(EventSystem::raycastAll({10, 10}).empty());
    // A miss is reported by a result whose valid() is false, so callers must check it before using
    // the hit.
    EXPECT_FALSE(EventSystem::raycast({1500, 900}).valid());
}

TEST_F(EventSystemTest, FingerOverUiFollowsEachFinger) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Panel">)" +
         rect(200, 200, 200, 200) + R"(<Image/></object>
    <object name="Hidden">)" +
         rect(800, 800, 200, 200) + R"(<Image/><CanvasGroup blocksRaycasts="false"/></object>
  </object>
</scene>)");
    // A frame lists the fingers that are down, each with its id and position. Finger 7 is over
    // nothing, and finger 9 is over an image whose own object carries the group, so the group's
    // setting must count for its own graphic and not just for children.
    h.input().pushFrame({{4, {200, 200}}, {7, {1000, 200}}, {9, {800, 800}}});
    h.frames(1);
    EXPECT_TRUE(EventSystem::isPointerOverUI(4));
    EXPECT_FALSE(EventSystem::isPointerOverUI(7));
    EXPECT_FALSE(EventSystem::isPointerOverUI(9));   // its group lets rays through
    EXPECT_FALSE(EventSystem::isPointerOverUI(12));  // no such finger
    // Finger 4 moves off the panel; finger 7 moves onto it.
    h.input().pushFrame({{4, {600, 200}}, {7, {250, 250}}, {9, {800, 800}}});
    // The panel covers 100 to 300 on both axes, so (250, 250) is on it and (600, 200) is not. The
    // answer has to follow the current position, not the place where the finger first came down.
    h.frames(1);
    EXPECT_FALSE(EventSystem::isPointerOverUI(4));
    EXPECT_TRUE(EventSystem::isPointerOverUI(7));
}

// Writes the events it receives into one list, so a test can compare their order across all the
// handler interfaces at once.
struct Probe : engine::Behaviour,
               engine::TapHandler,
               engine::DragHandler,
               engine::PressHandler,
               engine::ReleaseHandler {
    std::vector<std::string> events;
    void onTap(engine::PointerEvent& e) override { events.push_back("tap" + std::to_string(e.tapCount)); }
    void onPress(engine::PointerEvent&) override { events.push_back("press"); }
    void onRelease(engine::PointerEvent&) override { events.push_back("release"); }
    void onDragBegin(engine::PointerEvent&) override { events.push_back("begin"); }
    // A run of moves is logged once, which keeps the expected list independent of how many frames
    // a drag takes. Reading back() needs a list that is not empty: clear it only between gestures,
    // since a press and a begin are logged before the first move.
    void onDragMove(engine::PointerEvent&) override {
        if (events.back() != "move") events.push_back("move");
    }
    void onDragEnd(engine::PointerEvent&) override { events.push_back("end"); }
};

TEST_F(EventSystemTest, SmallMovementsTapAndLongOnesDragTheNearestHandler) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem dragThreshold="10"/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Card">)" +
         rect(500, 500, 400, 400) + R"(
      <object name="Label"><RectTransform sizeDelta="100 40"/><Text text="child without handlers"/></object>
    </object>
  </object>
</scene>)");
    // Card has no graphic of its own, so a ray cannot hit it directly; it is reached only through
    // its child Label.
    auto* probe = h.find("Canvas/Card")->addComponent<Probe>();
    // The press lands on the label; the events bubble to the card.
    h.drag({500, 500}, {505, 502}, 0.1f);
    // The finger travels 5 across and 2 up, about 5.4 pixels, which is under the threshold of 10,
    // so the gesture remains a tap.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press", "release", "tap1"}));
    probe->events.clear();
    h.drag({500, 500}, {700, 500}, 0.2f);
    // 200 pixels is well past the threshold: the gesture becomes a drag and no tap follows. The
    // release is delivered before the end of the drag, and this order is part of what is checked.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press", "begin", "move", "release", "end"}));
    probe->events.clear();
    h.tap({500, 500}, 2);
    // The count given to the harness arrives as tapCount of a single event: there is one press and
    // one release, not two of each.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press", "release", "tap2"}));
}

TEST_F(EventSystemTest, OnlyOneEventSystemDeliversATap) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Another"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    int* clicks = countClicks("Canvas/A");
    // Both systems are active here. If each of them handled the finger, the counter would read 2.
    h.tap(Vec2{200, 200});
    EXPECT_EQ(*clicks, 1);
    // Destroyed at once rather than at the end of a frame, so the second tap already meets a scene
    // with one system left.
    engine::destroyNow(h.find("EventSystem"));
    h.tap(Vec2{200, 200});  // the other one takes over
    EXPECT_EQ(*clicks, 2);
}

// Counts the two ends of a drag separately, so that a missing end and a doubled end both show.
struct DragEnds : engine::Behaviour, engine::DragHandler {
    int begun = 0, ended = 0;
    void onDragBegin(engine::PointerEvent&) override { ++begun; }
    void onDragEnd(engine::PointerEvent&) override { ++ended; }
};

TEST_F(EventSystemTest, SwitchingTheSystemOffFromAHandlerEndsTheDragsItHeld) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Off">)" +
         rect(200, 200, 100, 100) + R"(<Image/><Button/></object>
    <object name="Card">)" +
         rect(800, 200, 200, 200) + R"(<Image/></object>
  </object>
</scene>)");
    auto* card = h.find("Canvas/Card")->addComponent<DragEnds>();
    // The click listener runs inside the system's own delivery, so the system is switched off in
    // the middle of handling a frame, while it still holds finger 1's drag.
    auto off =
        get<Button>("Canvas/Off")->onClick.addListener([this] { h.find("EventSystem")->setActive(false); });
    // Finger 1 drags the card; finger 0 taps the button meanwhile.
    h.input().pushFrame({{1, {800, 200}}});
    // Finger 1 has moved 50 pixels while finger 0 presses Off. The next frame leaves finger 0 out,
    // which lifts it and fires the click; finger 1 is still down at that point and lifts only in
    // the empty last frame.
    h.input().pushFrame({{1, {850, 200}}, {0, {200, 200}}});
    h.input().pushFrame({{1, {900, 200}}});
    h.input().pushFrame({{1, {950, 200}}});
    h.input().pushFrame({});
    // One frame more than the five that were queued, so the final lift has been played before the
    // counts are read.
    h.frames(6);
    EXPECT_EQ(card->begun, 1);
    // Exactly one end: the drag must not be left open when the system goes off, nor ended again
    // when the finger lifts later.
    EXPECT_EQ(card->ended, 1);
}

// Counts taps and writes `used` on every call, so the same handler can let the event go on or stop
// it, depending on `take`.
struct Taker : engine::Behaviour, engine::TapHandler {
    bool take = false;
    int taps = 0;
    void onTap(engine::PointerEvent& e) override {
        ++taps;
        e.used = take;
    }
};

TEST_F(EventSystemTest, AHandlerThatUsesTheEventKeepsItFromTheNextOnTheSameObject) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/></object>
  </object>
</scene>)");
    // Two handlers of the same type on one object; the one added first is called first, and the
    // expected counts rest on that order.
    auto* first = h.find("Canvas/A")->addComponent<Taker>();
    auto* second = h.find("Canvas/A")->addComponent<Taker>();
    h.tap(Vec2{200, 200});
    EXPECT_EQ(second->taps, 1);
    first->take = true;
    h.tap(Vec2{200, 200});
    EXPECT_EQ(first->taps, 2);
    // The first handler has now seen both taps, but the second only the one from before `take` was
    // set, so its count stays at 1.
    EXPECT_EQ(second->taps, 1);
}

TEST_F(EventSystemTest, PressingAButtonSelectsItAndEmptyScreenClearsTheSelection) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    h.tap(Vec2{200, 200});
    EXPECT_EQ(EventSystem::currentSelected(), h.find("Canvas/A"));
    // A covers 150 to 250 on both axes, so this tap hits nothing, and the selection goes back to
    // null instead of staying on the last button.
    h.tap(Vec2{1000, 1000});
    EXPECT_EQ(EventSystem::currentSelected(), nullptr);
}

TEST_F(EventSystemTest, WorldCanvasButtonIsTappedThroughTheCamera) {
    // A world-space layer around the viewer: one button straight ahead, one
    // behind the camera facing the same way (not visible, never hit).
    load(R"(<scene name="S">
  <object name="Main"><Camera fieldOfView="60"/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Pictos"><Canvas renderMode="world"/><RectTransform sizeDelta="0 0"/>
    <object name="Ahead"><RectTransform localPosition="0 0 10" sizeDelta="2 2"/><Image/><Button/></object>
    <object name="Behind"><RectTransform localPosition="0 0 -10" sizeDelta="2 2"/><Image/><Button/></object>
  </object>
</scene>)");
    int* ahead = countClicks("Pictos/Ahead");
    int* behind = countClicks("Pictos/Behind");
    auto centre = engine::ui::screenCenterOf(*h.find("Pictos/Ahead"));
    ASSERT_TRUE(centre);
    // The button lies on the camera's axis, so it projects to the middle of the 1920x1080 view.
    EXPECT_NEAR(centre->x, 960, 0.5f);
    EXPECT_NEAR(centre->y, 540, 0.5f);
    // An object behind the camera has no screen centre: the result is empty rather than a mirrored
    // point, so callers must test it before use.
    EXPECT_FALSE(engine::ui::screenCenterOf(*h.find("Pictos/Behind")));

    ASSERT_TRUE(h.tap("Pictos/Ahead"));
    EXPECT_EQ(*ahead, 1);
    EXPECT_EQ(*behind, 0);
    // 2 units at 10 units' distance with a 60° view: about 187 pixels wide.
    h.tap(Vec2{960 + 80, 540});
    // 1080 / (2·10·tan 30°) gives about 93.5 pixels per unit, so the button reaches about 93.5
    // pixels to each side of the centre. 80 is still on it, while 110 below is off it and leaves
    // the count at 2.
    EXPECT_EQ(*ahead, 2);
    h.tap(Vec2{960 + 110, 540});
    EXPECT_EQ(*ahead, 2);
    auto hit = EventSystem::raycast({960, 540});
    ASSERT_TRUE(hit.valid());
    // For a world canvas the hit carries the distance from the camera in world units, here the
    // button's z of 10.
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
}

// Logs entering and leaving in order, so repeated enters during a stay would show up.
struct Hover : engine::Behaviour, engine::HoverHandler {
    std::vector<std::string> events;
    void onPointerEnter(engine::PointerEvent&) override { events.push_back("enter"); }
    void onPointerLeave(engine::PointerEvent&) override { events.push_back("leave"); }
};

TEST_F(EventSystemTest, MouseHoversAndClicksWithoutTouches) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    int* clicks = countClicks("Canvas/A");
    auto* hover = h.find("Canvas/A")->addComponent<Hover>();
    auto& mouse = engine::Input::state().mouse;
    // Plays one frame with the given mouse state. The pressed and released flags are cleared
    // afterwards because they stand for a single frame; left set, they would repeat the press or
    // release in the next one.
    auto frameWith = [&](Vec2 at, bool press, bool release) {
        mouse.present = true;
        mouse.position = at;
        // The button stays held from the press until the frame of the release: a call with neither
        // flag keeps whatever the previous frame left.
        mouse.held[0] = press || (mouse.held[0] && !release);
        mouse.pressedThisFrame[0] = press;
        mouse.releasedThisFrame[0] = release;
        h.frames(1);
        mouse.pressedThisFrame[0] = mouse.releasedThisFrame[0] = false;
    };
    frameWith({600, 600}, false, false);
    frameWith({210, 190}, false, false);
    // The mouse is asked about under its own pointer id, in the same way as a finger.
    EXPECT_TRUE(EventSystem::isPointerOverUI(engine::kMousePointerId));
    frameWith({210, 190}, true, false);
    // The release is 2 pixels from the press and still on the button, so it counts as a click.
    frameWith({212, 190}, false, true);
    EXPECT_EQ(*clicks, 1);
    frameWith({600, 600}, false, false);
    // The mouse spends three frames over the button, with a press and a release among them, yet
    // there is one enter and one leave.
    EXPECT_EQ(hover->events, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(EventSystem::isPointerOverUI(engine::kMousePointerId));
    // This state is reached through a static call and not through the fixture, so it is put back
    // to its defaults; otherwise the mouse would remain present after this test.
    mouse = {};
}

TEST_F(EventSystemTest, TwoFingersTapTwoButtonsAtOnce) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/><Button/></object>
    <object name="B">)" +
         rect(800, 200, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    int* a = countClicks("Canvas/A");
    int* b = countClicks("Canvas/B");
    // The fingers come down one frame apart and lift in different frames, so each needs its own
    // press target. A spans x from 150 to 250 and B from 750 to 850; finger 1 ends at 300, which
    // is on neither.
    h.input().pushFrame({{0, {200, 200}}});
    h.input().pushFrame({{0, {200, 200}}, {1, {800, 200}}});
    h.input().pushFrame({{1, {800, 200}}});  // finger 0 lifts over A
    h.input().pushFrame({{1, {300, 200}}});  // finger 1 slides off B before lifting
    h.input().pushFrame({});
    h.frames(6);
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 0);
}

// What a handler sees of the delivery it is called from: the kind of event,
// the gesture it belongs to and whose handlers receive it.
struct DispatchLog : engine::Behaviour, engine::PressHandler, engine::TapHandler {
    // Copies the fields out of the dispatch, because it can be read only while the handler runs:
    // outside a delivery dispatching() returns null.
    struct Seen {
        engine::PointerDispatch::Kind kind;
        std::uint64_t gesture;
        engine::SceneObject* target;
    };
    std::vector<Seen> seen;
    void note() {
        const engine::PointerDispatch* d = EventSystem::dispatching();
        // A failed ASSERT returns from note(), so the null pointer is not read below. The macro
        // needs a function returning void, and this is one.
        ASSERT_NE(d, nullptr);
        seen.push_back({d->kind, d->gesture, d->target.get()});
    }
    void onPress(engine::PointerEvent&) override { note(); }
    void onTap(engine::PointerEvent&) override { note(); }
};

TEST_F(EventSystemTest, AHandlerKnowsTheGestureAndTheObjectOfTheEventItIsCalledFor) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="A">)" +
         rect(200, 200, 100, 100) + R"(<Image/>
      <object name="Label"><RectTransform sizeDelta="40 40"/><Image/></object></object>
    <object name="B">)" +
         rect(800, 200, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    engine::SceneObject* a = h.find("Canvas/A");
    auto* log = a->addComponent<DispatchLog>();
    std::vector<std::uint64_t> clickGestures;
    connections_.push_back(get<Button>("Canvas/B")->onClick.addListener([&] {
        const engine::PointerDispatch* d = EventSystem::dispatching();
        EXPECT_NE(d, nullptr);
        // EXPECT_NE carries on after a failure, so this check is what keeps a null dispatch from
        // being read.
        if (d) {
            EXPECT_EQ(d->target.get(), h.find("Canvas/B"));
            clickGestures.push_back(d->gesture);
        }
    }));
    EXPECT_EQ(EventSystem::dispatching(), nullptr) << "none outside a delivery";

    h.tap(Vec2{200, 200});  // on the label: the events go to A, its nearest handler
    ASSERT_EQ(log->seen.size(), 2u);
    using Kind = engine::PointerDispatch::Kind;
    EXPECT_EQ(log->seen[0].kind, Kind::Press);
    EXPECT_EQ(log->seen[1].kind, Kind::Tap);
    EXPECT_EQ(log->seen[0].target, a);
    EXPECT_EQ(log->seen[1].target, a);
    EXPECT_EQ(log->seen[0].gesture, log->seen[1].gesture) << "a press and its tap are one gesture";
    // Gesture numbers are compared with each other and with zero, not with fixed values, so the
    // test does not depend on where the numbering starts.
    EXPECT_GT(log->seen[0].gesture, 0u);

    h.tap(Vec2{200, 200});
    ASSERT_EQ(log->seen.size(), 4u);
    EXPECT_GT(log->seen[2].gesture, log->seen[1].gesture) << "the next press is a new gesture";

    h.tap(Vec2{800, 200});  // a button's click is called from inside its tap
    h.tap(Vec2{800, 200});
    ASSERT_EQ(clickGestures.size(), 2u);
    // Two taps on the same button are two gestures with rising numbers, which lets a listener tell
    // a second click from the first.
    EXPECT_LT(clickGestures[0], clickGestures[1]);
    EXPECT_EQ(EventSystem::dispatching(), nullptr);
}

TEST_F(EventSystemTest, SliderFollowsADragAndReportsItsStartAndEnd) {
    load(R"(<scene name="S">
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas"><Canvas renderMode="overlay"/>
    <object name="Slider">)" +
         rect(500, 500, 400, 40) + R"(<Image/>
      <Slider minValue="0" maxValue="1" value="0.5" handleRect="#handle"/>
      <object name="Area"><RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
        <object name="Handle" id="handle"><RectTransform sizeDelta="20 40"/><Image/></object>
      </object>
    </object>
  </object>
</scene>)");
    auto* slider = get<engine::Slider>("Canvas/Slider");
    std::vector<std::string> events;
    // to_string gives six decimals and substr keeps the first four characters, so 0.5 is logged as
    // "start 0.50". Both connections are declared after `events` and so go away before the list
    // they write to.
    auto started = slider->onDragStarted.addListener(
        [&](float v) { events.push_back("start " + std::to_string(v).substr(0, 4)); });
    auto ended = slider->onDragEnded.addListener(
        [&](float v) { events.push_back("end " + std::to_string(v).substr(0, 4)); });
    // Grab the handle in the middle and drag it three quarters along, then
    // beyond the end: the value stops at the maximum.
    h.drag(Vec2{500, 500}, Vec2{600, 500}, 0.2f);
    // The track runs from x = 300 to 700, so releasing at 600 gives (600 - 300) / 400 = 0.75.
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // The handle is moved by its anchors, which take the value's share of the range. With a range
    // of 0 to 1, that share is the value itself.
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.75f);
    // Starts where the first drag left the handle. x = 900 would be 1.5 along the track and is
    // held at 1.
    h.drag(Vec2{600, 500}, Vec2{900, 520}, 0.2f);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0.50", "end 0.75", "start 0.75", "end 1.00"}));
    EXPECT_FALSE(slider->isDragging());
}

TEST_F(EventSystemTest, CameraCanvasFillsTheViewAtItsPlaneDistance) {
    load(R"(<scene name="S">
  <object name="Main" id="cam"><Camera fieldOfView="60"/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Map"><Canvas renderMode="camera" worldCamera="#cam" planeDistance="50"/>
    <object name="Poi">)" +
         rect(1500, 300, 100, 100) + R"(<Image/><Button/></object>
  </object>
</scene>)");
    int* poi = countClicks("Map/Poi");
    auto centre = engine::ui::screenCenterOf(*h.find("Map/Poi"));
    ASSERT_TRUE(centre);
    // The canvas is fitted to the camera's view, so one canvas unit is one pixel and the button
    // appears at the position given in the scene.
    EXPECT_NEAR(centre->x, 1500, 0.5f);
    EXPECT_NEAR(centre->y, 300, 0.5f);
    // 40 and 30 pixels off the centre, inside the button's half size of 50.
    h.tap(Vec2{1540, 330});
    EXPECT_EQ(*poi, 1);
    auto* canvas = get<engine::Canvas>("Map");
    // The camera stands at the origin and looks along z, so the plane distance becomes the z of
    // the canvas.
    EXPECT_NEAR(canvas->object().transform().position().z, 50, 1e-3f);
    // 1080 canvas units span the view's height at 50 units: 2·50·tan(30°).
    EXPECT_NEAR(canvas->object().transform().lossyScale().y * 1080, 100 * std::tan(30 * engine::kDeg2Rad),
                1e-3f);
}

// A scene whose controls no event system serves loses every tap: one warning
// as it loads, naming the scene and the first control; none otherwise. The
// warning is among the scene's issues, so a tour fails on it as on the other
// faults of a scene.
TEST_F(EventSystemTest, AControlWithoutAnEventSystemIsReportedAsTheSceneLoads) {
    struct Case {
        const char* what;
        const char* objects;
        const char* control;  // the object the warning names; null: no warning
    };
    // The third case holds two controls: the toggle on the inactive panel comes first in the scene
    // and is the one to be named, so hidden objects count, and there is still just one warning.
    const Case cases[] = {
        {"a button without an event system",
         R"(<object name="Canvas"><Canvas/><object name="Back"><Image/><Button/></object></object>)",
         "Canvas/Back"},
        {"a button with its event system",
         R"(<object name="EventSystem"><EventSystem/></object>
            <object name="Canvas"><Canvas/><object name="Back"><Image/><Button/></object></object>)",
         nullptr},
        {"a toggle on a hidden panel, two controls",
         R"(<object name="Canvas"><Canvas/>
              <object name="Panel" active="false"><object name="Sound"><Image/><Toggle/></object></object>
              <object name="Back"><Image/><Button/></object></object>)",
         "Canvas/Panel/Sound"},
        {"no control, no event system",
         R"(<object name="Canvas"><Canvas/><object name="Logo"><Image/></object></object>)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, warnings of earlier cases would be counted again in this one.
        h.clearLog();
        ASSERT_TRUE(h.loadSceneText(std::string("<scene name=\"Menu\">") + c.objects + "</scene>"));
        const std::vector<engine::ReadIssue>& issues = h.engine().lastSceneRead().issues;
        // The log is counted as well as the issues, to make sure that the warning is written
        // exactly once.
        const auto warned = std::count_if(h.log().begin(), h.log().end(), [](const engine::log::Line& l) {
            return l.text.find("no EventSystem") != std::string::npos;
        });
        // Cases without a warning end here, because a null `control` must not reach the string
        // built further down.
        if (!c.control) {
            EXPECT_TRUE(issues.empty()) << h.engine().lastSceneRead().text();
            EXPECT_EQ(warned, 0);
            continue;
        }
        // Stops the test unless there is exactly one issue, so that reading issues[0] below is
        // valid.
        ASSERT_EQ(issues.size(), 1u) << h.engine().lastSceneRead().text();
        EXPECT_EQ(issues[0].level, engine::log::Level::Warning);
        EXPECT_EQ(
            engine::formatIssue(issues[0]),
            std::string("Menu: this scene has buttons but no EventSystem: taps on them are lost (the first "
                        "one is '") +
                c.control + "')");
        EXPECT_EQ(warned, 1);
    }
}

}  // namespace
