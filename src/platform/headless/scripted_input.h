#pragma once
// Touches synthesised from scripted gestures (taps, drags, pinches), turned into
// the engine's per-frame touch state with proper phases and movement, and
// mouse-wheel scrolls at a screen point. Used by the headless backend, the tour
// player and the test harness.

#include "platform/engine/input.h"

#include <deque>
#include <vector>

namespace engine {

class ScriptedInput {
public:
    // Queues a gesture; gestures play one after another, one step per frame.
    void tap(Vec2 at, int tapCount = 1);
    void drag(Vec2 from, Vec2 to, int frames);
    void pinch(Vec2 center, float fromDistance, float toDistance, int frames);
    // The wheel turned by `steps` (see PointerEvent::scrollDelta: y positive
    // away from the visitor) with the mouse at `at`, spread evenly over
    // `frames` frames as a touchpad's scroll is; no finger is down meanwhile.
    void scroll(Vec2 at, Vec2 steps, int frames = 1);
    // Low-level: a frame in which the given fingers are down at these places
    // (fingers absent from the frame are released).
    struct Finger {
        int id;
        Vec2 position;
    };
    void pushFrame(std::vector<Finger> fingers, int tapCount = 1);

    bool idle() const { return frames_.empty() && down_.empty(); }
    // Writes this frame's touches into the state (call once per frame).
    void apply(InputState& state);
    // The gyroscope attitude a tour's `gyro` line set: written into the input
    // every frame from then on, so that in a window it stands over what the
    // desktop's own stand-in (the arrow keys) would give.
    void setGyroAttitude(Quat attitude) {
        gyro_ = attitude;
        gyroSet_ = true;
    }
    // Likewise the network a tour's `network` line set: it stands over what
    // the desktop's own reachability check reads each frame.
    void setReachability(NetworkReachability reachability) {
        reachability_ = reachability;
        reachabilitySet_ = true;
    }

private:
    struct Step {
        std::vector<Finger> fingers;
        int tapCount = 1;
        bool scrolls = false;
        Vec2 at{};
        Vec2 scroll{};
    };
    std::deque<Step> frames_;
    std::vector<Touch> down_;  // touches active after the last frame
    bool scrolled_ = false;    // the last frame's mouse scroll was ours (cleared next frame)
    Quat gyro_{};
    bool gyroSet_ = false;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    bool reachabilitySet_ = false;
};

}  // namespace engine
