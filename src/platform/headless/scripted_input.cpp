/*
 * Turns gestures into a queue of frames, each listing the fingers that are down, and plays that
 * queue into the engine's input one frame per apply() call. The touches of the last frame stay in
 * down_, and comparing them with the next queued frame gives each finger its phase: new ids begin,
 * missing ids end, the others move or rest. Gestures therefore have to finish with a frame without
 * fingers, or their touches would stay down.
 */
#include "platform/headless/scripted_input.h"

#include <algorithm>

namespace engine {

void ScriptedInput::tap(Vec2 at, int tapCount) {
    pushFrame({{0, at}}, tapCount);
    // The empty frame is the release: one apply() reports Began, the next Ended.
    pushFrame({}, tapCount);
}

void ScriptedInput::drag(Vec2 from, Vec2 to, int frames) {
    frames = std::max(frames, 1);
    // Both ends are included, so frames = 30 queues 31 positions, and the release makes 32.
    for (int i = 0; i <= frames; ++i) pushFrame({{0, Vec2::lerp(from, to, static_cast<float>(i) / frames)}});
    pushFrame({});
}

void ScriptedInput::pinch(Vec2 center, float d0, float d1, int frames) {
    frames = std::max(frames, 1);
    for (int i = 0; i <= frames; ++i) {
        // The distance is halved because each finger sits that far from the centre: 200 puts them
        // at x - 100 and x + 100.
        const float d = lerp(d0, d1, static_cast<float>(i) / frames) * 0.5f;
        pushFrame({{0, center - Vec2{d, 0}}, {1, center + Vec2{d, 0}}});
    }
    pushFrame({});
}

void ScriptedInput::scroll(Vec2 at, Vec2 steps, int frames) {
    frames = std::max(frames, 1);
    for (int i = 0; i < frames; ++i) {
        Step step;
        step.scrolls = true;
        step.at = at;
        // The shares add up to the whole turn: -3 over 30 frames is -0.1 a frame.
        step.scroll = steps / static_cast<float>(frames);
        frames_.push_back(std::move(step));
    }
}

void ScriptedInput::pushFrame(std::vector<Finger> fingers, int tapCount) {
    frames_.push_back(Step{std::move(fingers), tapCount});
}

void ScriptedInput::apply(InputState& state) {
    if (gyroSet_) state.gyroAttitude = gyro_;
    if (reachabilitySet_) state.reachability = reachability_;
    // Touches that ended last frame are gone now.
    std::erase_if(down_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A scroll lasts its frame; the wheel of a real mouse (a tour in a window)
    // is left alone.
    if (scrolled_) state.mouse.scroll = {};
    scrolled_ = false;
    if (!frames_.empty() && frames_.front().scrolls) {
        state.mouse.position = frames_.front().at;
        state.mouse.scroll += frames_.front().scroll;
        scrolled_ = true;
    }
    // With nothing queued, fingers still down are held in place, without movement left over from
    // the last frame.
    if (frames_.empty()) {
        for (auto& t : down_) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
        state.touches = down_;
        return;
    }
    Step step = std::move(frames_.front());
    frames_.pop_front();
    std::vector<Touch> next;
    for (auto& t : down_) {
        auto it = std::find_if(step.fingers.begin(), step.fingers.end(),
                               [&](const Finger& f) { return f.id == t.fingerId; });
        Touch u = t;
        if (it == step.fingers.end()) {
            u.phase = TouchPhase::Ended;
            // An ended touch stays in down_ for this frame, so idle() turns true one apply() after
            // the release.
            u.deltaPosition = {};
        } else {
            u.deltaPosition = it->position - t.position;
            u.position = it->position;
            u.phase = (u.deltaPosition.x != 0 || u.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                         : TouchPhase::Stationary;
        }
        next.push_back(u);
    }
    for (auto& f : step.fingers) {
        bool known =
            std::any_of(down_.begin(), down_.end(), [&](const Touch& t) { return t.fingerId == f.id; });
        // Touches that ended were erased above, so a second tap with finger 0 begins anew here.
        if (known) continue;
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.phase = TouchPhase::Began;
        t.tapCount = step.tapCount;
        next.push_back(t);
    }
    down_ = next;
    state.touches = down_;
}

}  // namespace engine
