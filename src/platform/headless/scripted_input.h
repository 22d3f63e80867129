#pragma once
// Touches synthesised from scripted gestures (taps, drags, pinches), turned into
// the engine's per-frame touch state with proper phases and movement. Used by
// the headless backend, the tour player and the test harness.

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

private:
    struct Step {
        std::vector<Finger> fingers;
        int tapCount = 1;
    };
    std::deque<Step> frames_;
    std::vector<Touch> down_;  // touches active after the last frame
};

}  // namespace engine
