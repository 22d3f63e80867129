// SDL events to engine touches: the mouse as finger 0, the emulated pinches,
// the wheel's scroll steps, touch screens, arrow-key gyroscope, frame-by-frame
// phases.
#include "platform/desktop/input_mapper.h"

#include "platform/headless/harness.h"
#include "platform/ui/register_ui_types.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine::desktop {
namespace {

// Coordinates are the window's screen units with y downwards, as SDL reports them; the mapper
// turns them into pixels. `clicks` comes back as the touch's `tapCount`.
SDL_Event mouseButton(bool down, int x, int y, int clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = static_cast<Uint8>(clicks);
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse builders, `x` and `y` are fractions of the window from 0 to 1, and `id` is
// SDL's own number, which the mapper replaces by a small one.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float pressure = 0.8f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    return e;
}

// Fills the integer and the precise fields alike. The cast truncates, so a step of 0.25 leaves `y`
// at 0 and only `preciseY` carries it.
SDL_Event wheel(float steps, int x = 50, int y = 25, float sideways = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(steps);
    e.wheel.preciseY = steps;
    e.wheel.x = static_cast<Sint32>(sideways);
    e.wheel.preciseX = sideways;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

SDL_Event key(bool down, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// Keeps one mapper and one input state for the whole test, so that successive calls of `frame`
// build up a single gesture.
class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() {
        // A high-DPI window: 100x50 screen coordinates, 200x100 pixels.
        mapper.setSizes(100, 50, 200, 100);
        SDL_SetModState(KMOD_NONE);
    }
    // The modifier state is global to SDL: a Ctrl key left down would turn the next test's mouse
    // press into a pinch.
    ~InputMapperTest() override { SDL_SetModState(KMOD_NONE); }
    // Runs one whole frame in the order the mapper needs: begin, the events as listed, end. `dt`
    // is simulated time, so a test passes 0.3 or 0.5 to let a pinch run out or the gyroscope turn
    // without waiting.
    void frame(std::initializer_list<SDL_Event> events, float dt = 1 / 60.0f) {
        mapper.beginFrame(s);
        for (const SDL_Event& e : events) mapper.handle(e, s);
        mapper.endFrame(s, dt);
    }
    InputMapper mapper;
    InputState s;
};

TEST_F(InputMapperTest, LeftMouseButtonIsFingerZeroThroughItsPhases) {
    frame({mouseButton(true, 10, 10, 2)});
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(s.touches[0].tapCount, 2);
    EXPECT_FLOAT_EQ(s.touches[0].pressure, 1.0f);
    // Pixels, origin bottom-left.
    EXPECT_EQ(s.touches[0].position, (Vec2{20, 80}));

    frame({});
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);

    // Two motions in one frame give one delta from the last frame's position: x goes from 10 to
    // 20, which is 10 screen units or 20 pixels.
    frame({mouseMotion(15, 10), mouseMotion(20, 10)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(s.touches[0].deltaPosition, (Vec2{20, 0}));

    // A released touch stays in the list for the frame of its release, so the engine can see
    // `Ended`, and is gone in the next.
    frame({mouseButton(false, 20, 10)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

// A click shorter than a frame must not vanish between `beginFrame` and `endFrame`: the touch is
// still listed once, as `Ended`, before it goes.
TEST_F(InputMapperTest, PressAndReleaseInOneFrameStillShowsBothPhases) {
    frame({mouseButton(true, 10, 10), mouseButton(false, 10, 10)});
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

// The centre is (100, 50) in pixels. The press at (60, 25) is (120, 50), and its mirror image lies
// at 2 * 100 - 120 = 80. Moving the mouse right by 10 units then moves the fingers by +20 and -20
// pixels, and the release ends both together.
TEST_F(InputMapperTest, CtrlDragIsTwoFingersMirroredAboutTheCentre) {
    SDL_SetModState(KMOD_LCTRL);
    frame({mouseButton(true, 60, 25)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].position, (Vec2{120, 50}));
    EXPECT_EQ(s.touches[1].position, (Vec2{80, 50}));
    EXPECT_NE(s.touches[0].fingerId, s.touches[1].fingerId);
    frame({mouseMotion(70, 25)});
    EXPECT_EQ(s.touches[0].deltaPosition, (Vec2{20, 0}));
    EXPECT_EQ(s.touches[1].deltaPosition, (Vec2{-20, 0}));
    frame({mouseButton(false, 70, 25)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Ended);
}

// A wheel step has no duration, so the mapper plays it out over frames: the fingers go down in the
// first, move apart in the next even without events, and lift when no step has come for a while.
TEST_F(InputMapperTest, WheelIsAShortPinchThatSpreadsAndEnds) {
    frame({mouseMotion(50, 25), wheel(2)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    const float before = Vec2::distance(s.touches[0].position, s.touches[1].position);
    frame({});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_GT(Vec2::distance(s.touches[0].position, s.touches[1].position), before);
    // A step that arrives while the fingers are down continues the same pinch; a new one would
    // show `Began`.
    frame({wheel(-1)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    frame({}, 0.3f);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

// The wheel's steps of a frame add up in mouse.scroll, at the pointer (the
// event's own position: no motion needed first), and last one frame; a
// touchpad's fractions and sideways scrolls count; the wheel events SDL makes
// from touches are not a wheel.
TEST_F(InputMapperTest, WheelStepsOfAFrameAddUpAtThePointer) {
    // Both steps truncate to 0 in the integer fields, so the sum of 0.75 can only come from the
    // precise ones. The pointer at (30, 10) is pixel (60, 100 - 20 = 80).
    frame({wheel(0.25f, 30, 10), wheel(0.5f, 30, 10, -0.75f)});
    EXPECT_EQ(s.mouse.scroll, (Vec2{-0.75f, 0.75f}));
    EXPECT_EQ(s.mouse.position, (Vec2{60, 80}));
    EXPECT_TRUE(s.mouse.present);
    frame({});
    EXPECT_EQ(s.mouse.scroll, (Vec2{}));
    SDL_Event fromTouch = wheel(1);
    fromTouch.wheel.which = SDL_TOUCH_MOUSEID;
    frame({fromTouch});
    EXPECT_EQ(s.mouse.scroll, (Vec2{}));
    // Whole steps only (an older driver): the integer fields.
    SDL_Event whole = wheel(0);
    // `preciseY` stays 0 while `y` is -2, which makes the mapper fall back to the integer.
    whole.wheel.y = -2;
    frame({whole});
    EXPECT_EQ(s.mouse.scroll, (Vec2{0, -2}));
}

// Over a UI scroll view the wheel is the view's alone: no pinch fingers go
// down, so the view does not see a two-finger drag as well.
TEST_F(InputMapperTest, WheelOverAScrollViewScrollsItWithoutAPinch) {
    // The mapper is not handed the harness; it has to find the running scene's UI itself. The
    // harness screen has the mapper's pixel size, 200x100, so both agree on where the view lies:
    // its anchors cover the left half, x from 0 to 100.
    engine::registerUiTypes();
    engine::testing::Harness::Options o;
    o.width = 200;
    o.height = 100;
    engine::testing::Harness h(o);
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
      <object name="EventSystem"><EventSystem/></object>
      <object name="Canvas"><Canvas renderMode="overlay" scaleMode="constantPixelSize"/>
        <object name="View">
          <RectTransform anchorMin="0 0" anchorMax="0.5 1"/>
          <Image/>
          <ScrollRect content="#content"/>
          <object name="Content" id="content"><RectTransform anchorMin="0 0" anchorMax="1 3"/></object>
        </object>
      </object>
    </scene>)"));
    h.frames(1);
    frame({wheel(-1, 25, 25)});  // pixels (50, 50): on the view
    EXPECT_TRUE(s.touches.empty());
    EXPECT_EQ(s.mouse.scroll, (Vec2{0, -1}));
    // Half a second without events separates the two turns of the wheel, so the second is judged
    // by its own position.
    frame({}, 0.5f);
    // x = 75 is pixel 150, past the view's edge at 100. The scroll is reported in both places;
    // only the pinch depends on what lies under the pointer.
    frame({wheel(-1, 75, 25)});  // beside it: the panorama's pinch
    EXPECT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.mouse.scroll, (Vec2{0, -1}));
}

// Ids 1001 and 1002 become 0 and 1. When 1001 lifts, 0 is free and goes to 1003, which is
// nevertheless listed second, behind the finger that stayed down. Fractions scale by the pixel
// size with y flipped: (0.5, 0.1) is (100, 100 - 10 = 90).
TEST_F(InputMapperTest, TouchScreenFingersGetSmallIdsThatAreReused) {
    frame({finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 1002, 0.75f, 0.5f, 0.95f)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_EQ(s.touches[1].fingerId, 1);
    EXPECT_EQ(s.touches[0].position, (Vec2{50, 50}));
    // A finger's pressure is passed on, where the mouse has a fixed 1.
    EXPECT_FLOAT_EQ(s.touches[1].pressure, 0.95f);
    frame({finger(SDL_FINGERUP, 1001, 0.25f, 0.5f)});
    frame({finger(SDL_FINGERDOWN, 1003, 0.5f, 0.1f)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[1].fingerId, 0) << "the freed id is taken again";
    EXPECT_EQ(s.touches[1].position, (Vec2{100, 90}));
}

TEST_F(InputMapperTest, ArrowKeysTurnTheSimulatedGyroscope) {
    // Half a second of the key turns the view by 45 degrees, whose sine is about 0.71; the limit
    // of 0.6 leaves room for rounding.
    frame({key(true, SDL_SCANCODE_RIGHT)}, 0.5f);
    Vec3 forward = s.gyroAttitude * Vec3::forward();
    EXPECT_GT(forward.x, 0.6f) << "yawed right by 45 degrees";
    frame({key(false, SDL_SCANCODE_RIGHT), key(true, SDL_SCANCODE_DOWN)}, 0.5f);
    forward = s.gyroAttitude * Vec3::forward();
    EXPECT_LT(forward.y, -0.6f) << "pitched down";
    // A full second passes with no key held, long enough for a key still taken as down to show
    // clearly.
    frame({key(false, SDL_SCANCODE_DOWN)}, 1.0f);
    EXPECT_EQ(s.gyroAttitude * Vec3::forward(), forward) << "released keys stop the turn";
}

// The mapper looks at `gyroEnabled` in each frame and starts or stops SDL's sensor subsystem to
// match. `SDL_WasInit` confirms that it was really shut down and not just ignored.
TEST_F(InputMapperTest, SensorsAreListenedToOnlyWhileTheGyroscopeIsEnabled) {
    // Up, SDL's sensor subsystem makes waiting for events a poll.
    frame({});
    EXPECT_FALSE(mapper.listeningToSensors());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_SENSOR), 0u);
    s.gyroEnabled = true;
    frame({});
    EXPECT_TRUE(mapper.listeningToSensors());
    s.gyroEnabled = false;
    frame({});
    EXPECT_FALSE(mapper.listeningToSensors());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_SENSOR), 0u);
    EXPECT_EQ(mapper.sensorsOpen(), 0);
}

}  // namespace
}  // namespace engine::desktop
