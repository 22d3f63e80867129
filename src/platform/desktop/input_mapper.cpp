/*
 * Turns SDL events into the touches, mouse, key, sensor and battery fields of an InputState. A
 * frame runs beginFrame, then handle for its events, then endFrame: the first drops finished
 * touches and clears per-frame values, the second records changes, and the last advances the wheel
 * pinch and the attitude by the elapsed time. Real fingers, the mouse and the wheel feed one touch
 * list through press, move and release. That list lives in the InputState while the mapper
 * remembers the ids it handed out, so the same state must be passed throughout.
 */
#include "platform/desktop/input_mapper.h"

#include "platform/ui/event_system.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine::desktop {

namespace {

constexpr float kGyroKeySpeed = 150;      // degrees per second: fast enough to hand a
                                          // dragged panorama back to the head tracking
constexpr float kGyroMouseSpeed = 0.25f;  // degrees per window pixel of a right-button drag
constexpr float kWheelStep = 24;          // pixels of finger spread per wheel step
// Closing the fingers from here takes 200 / 24, a little over eight wheel steps, before they meet.
constexpr float kWheelStartDistance = 200;
constexpr float kWheelEndAfter = 0.25f;  // seconds without a wheel step end the pinch
constexpr float kPowerPollEvery = 5;
constexpr float kGravity = 9.80665f;

}  // namespace

// Defined here so that the header needs no SDL sensor type. The mapper owns it through a raw
// pointer.
struct InputMapper::Sensors {
    std::vector<SDL_Sensor*> open;
};

InputMapper::InputMapper() : sensors_(new Sensors) {}

InputMapper::~InputMapper() {
    // Must come before the delete, as it closes the handles kept in that list.
    listenToSensors(false);
    delete sensors_;
}

int InputMapper::sensorsOpen() const { return static_cast<int>(sensors_->open.size()); }

void InputMapper::listenToSensors(bool on) {
    if (on == listening_) return;
    if (on) {
        // Tried once each time the gyroscope is switched on: a machine without
        // the subsystem stays on the arrow keys.
        listening_ = true;
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
            sensorSubsystem_ = false;
            return;
        }
        sensorSubsystem_ = true;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            SDL_SensorType t = SDL_SensorGetDeviceType(i);
            if (t != SDL_SENSOR_GYRO && t != SDL_SENSOR_ACCEL) continue;
            if (SDL_Sensor* s = SDL_SensorOpen(i)) sensors_->open.push_back(s);
        }
        return;
    }
    listening_ = false;
    for (SDL_Sensor* s : sensors_->open) SDL_SensorClose(s);
    sensors_->open.clear();
    // With the sensor subsystem up SDL polls for events instead of waiting for
    // them, whether or not a sensor is open: it goes down with the last reader.
    if (sensorSubsystem_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    sensorSubsystem_ = false;
}

bool InputMapper::busy(const InputState& s) const {
    return !s.touches.empty() || mouseTouch_ || wheelPinch_ || arrows_[0] || arrows_[1] || arrows_[2] ||
           arrows_[3] || s.mouse.held[1];
}

void InputMapper::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, because toPixels divides by the window size and a window may report zero.
    windowW_ = std::max(1, windowWidth);
    windowH_ = std::max(1, windowHeight);
    pixelW_ = std::max(1, pixelWidth);
    pixelH_ = std::max(1, pixelHeight);
}

// Scales to framebuffer pixels and flips y. With an 800x600 window on 1600x1200 pixels, (100, 50)
// becomes (200, 1200 - 100) = (200, 1100).
Vec2 InputMapper::toPixels(float wx, float wy) const {
    const float sx = static_cast<float>(pixelW_) / windowW_, sy = static_cast<float>(pixelH_) / windowH_;
    return {wx * sx, pixelH_ - wy * sy};
}

// Passes over finished touches, which stay listed until the next beginFrame. The pointer goes into
// the touch vector, so a later press or beginFrame may invalidate it.
Touch* InputMapper::find(InputState& s, int fingerId) {
    for (Touch& t : s.touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

// Returns the lowest id at or above from that no listed touch has, finished ones included: with 0
// and 2 listed, a search from 0 gives 1.
int InputMapper::freeFingerId(const InputState& s, int from) const {
    for (int id = from;; ++id) {
        bool used = false;
        for (const Touch& t : s.touches) used = used || t.fingerId == id;
        if (!used) return id;
    }
}

void InputMapper::beginFrame(InputState& s) {
    // The sensors are read while someone follows the gyroscope (the
    // panorama's head tracking); a still attitude does not turn on by itself.
    listenToSensors(s.gyroEnabled);
    // With the sensors closed no update replaces the last rate, and endFrame would go on
    // integrating it once a real gyroscope has reported.
    if (!listening_) s.gyroRotationRate = {};
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    // Finished touches must be gone by now, or this would turn them back into stationary ones.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // held is left alone: it spans frames and changes only with button events.
    for (int b = 0; b < 3; ++b) {
        s.mouse.pressedThisFrame[b] = false;
        s.mouse.releasedThisFrame[b] = false;
    }
    s.mouse.scroll = {};
    s.keysDown.clear();
}

void InputMapper::press(InputState& s, int fingerId, Vec2 p, int tapCount, float pressure) {
    Touch t;
    t.fingerId = fingerId;
    t.position = p;
    t.deltaPosition = {};
    t.pressure = pressure;
    t.tapCount = std::max(1, tapCount);
    t.phase = TouchPhase::Began;
    s.touches.push_back(t);
}

void InputMapper::move(InputState& s, int fingerId, Vec2 p, float pressure) {
    Touch* t = find(s, fingerId);
    if (!t) return;
    // Several motions can arrive in one frame, so the steps add up: from x 10 to 14 to 20 gives 4
    // + 6 = 10.
    t->deltaPosition += p - t->position;
    t->position = p;
    t->pressure = pressure;
    // A touch that lands and moves within one frame stays Began, so that its start is still seen;
    // the delta carries the movement.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputMapper::release(InputState& s, int fingerId, Vec2 p) {
    Touch* t = find(s, fingerId);
    if (!t) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    t->phase = TouchPhase::Ended;
}

void InputMapper::handle(const SDL_Event& e, InputState& s) {
    switch (e.type) {
        case SDL_FINGERDOWN: {
            const int id = freeFingerId(s, 0);
            sdlFingers_[e.tfinger.fingerId] = id;
            // SDL gives finger positions as fractions from the top left, so y is flipped: 0.25 on
            // a framebuffer 1000 pixels high becomes 750.
            press(s, id, {e.tfinger.x * pixelW_, (1 - e.tfinger.y) * pixelH_}, 1, e.tfinger.pressure);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = sdlFingers_.find(e.tfinger.fingerId);
            if (it != sdlFingers_.end())
                move(s, it->second, {e.tfinger.x * pixelW_, (1 - e.tfinger.y) * pixelH_}, e.tfinger.pressure);
            break;
        }
        case SDL_FINGERUP: {
            auto it = sdlFingers_.find(e.tfinger.fingerId);
            if (it != sdlFingers_.end()) {
                release(s, it->second, {e.tfinger.x * pixelW_, (1 - e.tfinger.y) * pixelH_});
                // Forgotten at once, so that further motion under this SDL id is ignored until a
                // new finger down maps it again.
                sdlFingers_.erase(it);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            // SDL also reports touches as mouse events of this pretend mouse; taking them would
            // count the finger twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Buttons other than left and right share index 2, which keeps b within the three
            // mouse flags.
            const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                : 2;
            const Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            s.mouse.position = p;
            s.mouse.held[b] = true;
            s.mouse.pressedThisFrame[b] = true;
            if (b == 0 && !mouseTouch_) {
                mouseTouch_ = true;
                mouseFinger_ = 0;
                if (find(s, 0)) mouseFinger_ = freeFingerId(s, 0);
                press(s, mouseFinger_, p, e.button.clicks, 1);
                // Ctrl is read only at the press: letting go of it during the drag keeps the pinch
                // until the button goes up.
                if (SDL_GetModState() & KMOD_CTRL) {
                    mousePinch_ = true;
                    mirrorFinger_ = freeFingerId(s, mouseFinger_ + 1);
                    const Vec2 centre{pixelW_ / 2.0f, pixelH_ / 2.0f};
                    // The pointer reflected through the centre: on 1000x800 pixels, (700, 500)
                    // puts the mirror finger at (300, 300).
                    press(s, mirrorFinger_, centre * 2.0f - p, 1, 1);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            s.mouse.position = p;
            s.mouse.present = true;
            // A right-button drag turns the head like the arrow keys (the
            // headset's look on a machine without a gyroscope).
            if (s.mouse.held[1] && !realGyro_) {
                // The motion is in window units, so 40 units turn 10 degrees whatever the pixel
                // density. Yaw may grow freely, while pitch stops one degree short of straight up
                // or down.
                yaw_ += static_cast<float>(e.motion.xrel) * kGyroMouseSpeed;
                pitch_ =
                    std::clamp(pitch_ + static_cast<float>(e.motion.yrel) * kGyroMouseSpeed, -89.0f, 89.0f);
            }
            if (mouseTouch_) {
                move(s, mouseFinger_, p, 1);
                if (mousePinch_) {
                    const Vec2 centre{pixelW_ / 2.0f, pixelH_ / 2.0f};
                    move(s, mirrorFinger_, centre * 2.0f - p, 1);
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                          : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                : 2;
            const Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            s.mouse.held[b] = false;
            s.mouse.releasedThisFrame[b] = true;
            if (b == 0 && mouseTouch_) {
                release(s, mouseFinger_, p);
                if (mousePinch_) {
                    const Vec2 centre{pixelW_ / 2.0f, pixelH_ / 2.0f};
                    release(s, mirrorFinger_, centre * 2.0f - p);
                }
                mouseTouch_ = mousePinch_ = false;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Touchpads give fractions of a step; older drivers whole steps only.
            const float steps = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            const float sideways = e.wheel.preciseX != 0 ? e.wheel.preciseX : static_cast<float>(e.wheel.x);
            s.mouse.position =
                toPixels(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
            s.mouse.present = true;
            s.mouse.scroll += Vec2{sideways, steps};
            // Over a scroll view the wheel scrolls it (the event system reads
            // mouse.scroll); elsewhere it zooms as a pinch would.
            if (steps == 0 || mouseTouch_ || EventSystem::scrollTargetAt(s.mouse.position)) break;
            if (!wheelPinch_) {
                wheelPinch_ = true;
                wheelJustBegan_ = true;
                const Vec2 c = s.mouse.position;
                wheelFingers_[0] = freeFingerId(s, 0);
                press(s, wheelFingers_[0], c - Vec2{kWheelStartDistance / 2, 0}, 1, 1);
                // Asked for after the first press, so that the id just taken counts as used.
                wheelFingers_[1] = freeFingerId(s, 0);
                press(s, wheelFingers_[1], c + Vec2{kWheelStartDistance / 2, 0}, 1, 1);
            }
            // Only gathered here: endFrame applies the sum, so several wheel events in a frame
            // make one movement. Negative steps bring the fingers together.
            wheelSpread_ += steps * kWheelStep;
            wheelIdle_ = 0;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Key repeats are left out, so a key held down is listed once, in the frame it went
            // down.
            if (down && !e.key.repeat) s.keysDown.push_back(static_cast<int>(e.key.keysym.sym));
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT:
                    arrows_[0] = down;
                    break;
                case SDL_SCANCODE_RIGHT:
                    arrows_[1] = down;
                    break;
                case SDL_SCANCODE_UP:
                    arrows_[2] = down;
                    break;
                case SDL_SCANCODE_DOWN:
                    arrows_[3] = down;
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_SENSORUPDATE: {
            // An update can still be queued for a sensor that has been closed since; it then has
            // no handle and is dropped.
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
            if (!sensor) break;
            if (SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL) {
                // SDL reports metres per second squared; the division turns that into multiples of
                // gravity, so 9.80665 becomes 1.
                s.acceleration = {e.sensor.data[0] / kGravity, e.sensor.data[1] / kGravity,
                                  e.sensor.data[2] / kGravity};
            } else if (SDL_SensorGetType(sensor) == SDL_SENSOR_GYRO) {
                // Never cleared again: after the first gyroscope update the arrow keys and the
                // right-button drag no longer steer the attitude, even once the sensors are
                // closed.
                realGyro_ = true;
                s.gyroRotationRate = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
            }
            break;
        }
        default:
            break;
    }
}

void InputMapper::endFrame(InputState& s, float dt) {
    // Wheel pinch: spread the two fingers by the steps gathered since the
    // pinch began (its first frame only places them), end it when idle.
    if (wheelPinch_) {
        if (wheelJustBegan_) {
            wheelJustBegan_ = false;
        } else {
            wheelIdle_ += dt;
            if (wheelSpread_ != 0) {
                Touch* a = find(s, wheelFingers_[0]);
                Touch* b = find(s, wheelFingers_[1]);
                if (a && b) {
                    // Each finger takes half the change: three steps are 72 pixels, so both move
                    // 36 and a distance of 200 becomes 272.
                    const Vec2 shift{wheelSpread_ / 2, 0};
                    move(s, wheelFingers_[0], a->position - shift, 1);
                    move(s, wheelFingers_[1], b->position + shift, 1);
                }
                // A frame that applies a change does not also end the pinch: the release waits for
                // a later frame with nothing pending.
                wheelSpread_ = 0;
            } else if (wheelIdle_ >= kWheelEndAfter) {
                // Released where they stand, so that ending the pinch adds no movement.
                for (int f : wheelFingers_)
                    if (Touch* t = find(s, f)) release(s, f, t->position);
                wheelPinch_ = false;
            }
        }
    }

    if (realGyro_) {
        // Integrate the rate sensor (radians per second about the device axes).
        const Vec3 r = s.gyroRotationRate * (dt * kRad2Deg);
        // The turn is measured about the device's own axes, so it multiplies on the right. At 1
        // radian per second, a 0.02 second frame adds about 1.15 degrees. Normalizing keeps
        // rounding errors from building up over many frames.
        sensorAttitude_ = (sensorAttitude_ * Quat::euler(-r.x, -r.y, r.z)).normalized();
        s.gyroAttitude = sensorAttitude_;
    } else {
        // Opposite arrows cancel out. One held arrow turns 150 * 0.016 = 2.4 degrees in a 16 ms
        // frame.
        float dYaw = 0, dPitch = 0;
        if (arrows_[0]) dYaw -= 1;
        if (arrows_[1]) dYaw += 1;
        if (arrows_[2]) dPitch -= 1;
        if (arrows_[3]) dPitch += 1;
        yaw_ += dYaw * kGyroKeySpeed * dt;
        pitch_ = std::clamp(pitch_ + dPitch * kGyroKeySpeed * dt, -89.0f, 89.0f);
        // Rebuilt from the two angles each frame, which is how a mouse drag recorded in handle
        // reaches the attitude.
        s.gyroAttitude = Quat::euler(pitch_, yaw_, 0);
        // In radians per second, the unit the real sensor reports: a held arrow gives about 2.62.
        // It covers the arrow keys only, so a mouse drag turns the attitude without showing a
        // rate.
        s.gyroRotationRate = Vec3{dPitch, dYaw, 0} * (kGyroKeySpeed * kDeg2Rad);
    }

    powerPoll_ += dt;
    // The counter starts at a huge value, so the first frame polls at once and the battery fields
    // are filled from the start.
    if (powerPoll_ >= kPowerPollEvery) {
        powerPoll_ = 0;
        int seconds = -1, percent = -1;
        switch (SDL_GetPowerInfo(&seconds, &percent)) {
            case SDL_POWERSTATE_ON_BATTERY:
                s.batteryStatus = BatteryStatus::Discharging;
                break;
            case SDL_POWERSTATE_CHARGING:
                s.batteryStatus = BatteryStatus::Charging;
                break;
            case SDL_POWERSTATE_CHARGED:
                s.batteryStatus = BatteryStatus::Full;
                break;
            case SDL_POWERSTATE_NO_BATTERY:
                s.batteryStatus = BatteryStatus::NotCharging;
                break;
            default:
                s.batteryStatus = BatteryStatus::Unknown;
                break;
        }
        // A machine without a battery reports an unknown level, as a tablet would.
        s.batteryLevel = percent >= 0 ? percent / 100.0f : -1.0f;
    }
}

}  // namespace engine::desktop
