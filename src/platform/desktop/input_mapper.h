#pragma once
// Turns SDL events into the engine's input state, frame by frame:
// - touch screens: each finger a touch (ids from 0, reused; pressure; phases
//   Began → Moved/Stationary → Ended; movement since the last frame);
// - the left mouse button: finger 0, with the click count SDL reports as the
//   tap count and full pressure;
// - ctrl + left drag: two fingers mirrored about the window centre (a pinch);
// - the mouse wheel and a touchpad's two-finger scroll: the frame's scroll
//   steps (mouse.scroll, at the pointer) that the UI's scroll views take; away
//   from them, a vertical wheel is also a short two-finger pinch around the
//   pointer (the panorama's zoom);
// - arrow keys: turn the simulated gyroscope attitude (yaw left/right, pitch
//   up/down) at 150°/s, and so does a drag with the right mouse button
//   held (a quarter of a degree per pixel); real sensors replace both when
//   the machine has them.
//   The sensors (gyroscope, accelerometer) are opened only while the engine's
//   gyroscope is enabled, and SDL's sensor subsystem is down otherwise, so
//   that waiting for events blocks instead of polling;
// - battery level and state from SDL's power information, every few seconds.
// Positions are framebuffer pixels, origin bottom-left.

#include "platform/engine/input.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace engine::desktop {

class InputMapper {
public:
    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Sizes used to turn window coordinates into framebuffer pixels.
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Ends the previous frame's phases: ended touches go, the others become
    // stationary, movement and per-frame mouse flags reset.
    void beginFrame(InputState& s);
    void handle(const SDL_Event& e, InputState& s);
    // Applies held keys, the wheel pinch and the power state for `dt` seconds.
    void endFrame(InputState& s, float dt);

    // Number of SDL sensors opened (gyroscope, accelerometer).
    int sensorsOpen() const;
    // Whether the sensors are listened to (the gyroscope is enabled).
    bool listeningToSensors() const { return listening_; }
    // Whether input goes on without new events: a finger or the mouse button
    // down, touches that ended and go next frame, a wheel pinch, a held arrow
    // key or right button.
    bool busy(const InputState& s) const;

private:
    Vec2 toPixels(float windowX, float windowY) const;
    Touch* find(InputState& s, int fingerId);
    int freeFingerId(const InputState& s, int from) const;
    void press(InputState& s, int fingerId, Vec2 p, int tapCount, float pressure);
    void move(InputState& s, int fingerId, Vec2 p, float pressure);
    void release(InputState& s, int fingerId, Vec2 p);
    void listenToSensors(bool on);

    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
    std::map<std::int64_t, int> sdlFingers_;  // SDL finger id → touch finger id
    bool mouseTouch_ = false;
    bool mousePinch_ = false;  // ctrl + drag
    int mouseFinger_ = 0;
    int mirrorFinger_ = 1;
    // Wheel pinch
    bool wheelPinch_ = false;
    bool wheelJustBegan_ = false;
    float wheelSpread_ = 0;  // pending change of finger distance (pixels)
    float wheelIdle_ = 0;    // seconds since the last wheel step
    int wheelFingers_[2] = {0, 1};
    // Simulated gyroscope
    float yaw_ = 0, pitch_ = 0;
    bool arrows_[4] = {false, false, false, false};  // left, right, up, down held
    bool realGyro_ = false;
    Quat sensorAttitude_{};
    float powerPoll_ = 1e9f;
    bool listening_ = false;
    bool sensorSubsystem_ = false;  // SDL's sensor subsystem is up for us
    struct Sensors;
    Sensors* sensors_ = nullptr;
};

}  // namespace engine::desktop
