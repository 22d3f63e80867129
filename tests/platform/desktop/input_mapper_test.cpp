// SDL events to engine touches: the mouse as finger 0, the emulated pinches,
// touch screens, arrow-key gyroscope, frame-by-frame phases.
#include "platform/desktop/input_mapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine::desktop {
namespace {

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

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float pressure = 0.8f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = pressure;
    return e;
}

SDL_Event wheel(float steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(steps);
    e.wheel.preciseY = steps;
    return e;
}

SDL_Event key(bool down, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() {
        // A high-DPI window: 100x50 screen coordinates, 200x100 pixels.
        mapper.setSizes(100, 50, 200, 100);
        SDL_SetModState(KMOD_NONE);
    }
    ~InputMapperTest() override { SDL_SetModState(KMOD_NONE); }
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

    frame({mouseMotion(15, 10), mouseMotion(20, 10)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(s.touches[0].deltaPosition, (Vec2{20, 0}));

    frame({mouseButton(false, 20, 10)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

TEST_F(InputMapperTest, PressAndReleaseInOneFrameStillShowsBothPhases) {
    frame({mouseButton(true, 10, 10), mouseButton(false, 10, 10)});
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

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

TEST_F(InputMapperTest, WheelIsAShortPinchThatSpreadsAndEnds) {
    frame({mouseMotion(50, 25), wheel(2)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    const float before = Vec2::distance(s.touches[0].position, s.touches[1].position);
    frame({});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_GT(Vec2::distance(s.touches[0].position, s.touches[1].position), before);
    frame({wheel(-1)});
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    frame({}, 0.3f);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    frame({});
    EXPECT_TRUE(s.touches.empty());
}

TEST_F(InputMapperTest, TouchScreenFingersGetSmallIdsThatAreReused) {
    frame({finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 1002, 0.75f, 0.5f, 0.95f)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_EQ(s.touches[1].fingerId, 1);
    EXPECT_EQ(s.touches[0].position, (Vec2{50, 50}));
    EXPECT_FLOAT_EQ(s.touches[1].pressure, 0.95f);
    frame({finger(SDL_FINGERUP, 1001, 0.25f, 0.5f)});
    frame({finger(SDL_FINGERDOWN, 1003, 0.5f, 0.1f)});
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[1].fingerId, 0) << "the freed id is taken again";
    EXPECT_EQ(s.touches[1].position, (Vec2{100, 90}));
}

TEST_F(InputMapperTest, ArrowKeysTurnTheSimulatedGyroscope) {
    frame({key(true, SDL_SCANCODE_RIGHT)}, 0.5f);
    Vec3 forward = s.gyroAttitude * Vec3::forward();
    EXPECT_GT(forward.x, 0.6f) << "yawed right by 45 degrees";
    frame({key(false, SDL_SCANCODE_RIGHT), key(true, SDL_SCANCODE_DOWN)}, 0.5f);
    forward = s.gyroAttitude * Vec3::forward();
    EXPECT_LT(forward.y, -0.6f) << "pitched down";
    frame({key(false, SDL_SCANCODE_DOWN)}, 1.0f);
    EXPECT_EQ(s.gyroAttitude * Vec3::forward(), forward) << "released keys stop the turn";
}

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
