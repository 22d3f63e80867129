#pragma once
// Shared set-up of the panorama viewer's tests: a headless engine with the
// panorama's types registered, fresh shared statics, a head tracker the test
// turns, and touches given frame by frame.

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/input.h"
#include "platform/headless/harness.h"
#include "platform/xr/xr.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace panotest {

class PanoramaTest : public ::testing::Test {
protected:
    PanoramaTest() : harness_(std::make_unique<engine::testing::Harness>()) {
        registerPanoramaTypes();
        engine::xr::XR::reset();
        // The head tracker is the test's: it turns only when told.
        engine::xr::XR::setTrackerFactory([this](std::string_view) {
            auto t = std::make_unique<engine::xr::FixedHeadTracker>();
            tracker_ = t.get();
            return std::unique_ptr<engine::xr::HeadTracker>(std::move(t));
        });
    }
    ~PanoramaTest() override {
        harness_.reset();
        engine::xr::XR::reset();
    }

    engine::testing::Harness& h() { return *harness_; }
    // The tracker of the loaded "cardboard" (after the camera's first frame).
    engine::xr::FixedHeadTracker& tracker() { return *tracker_; }

    // Touches given by hand, one list per frame, for what scripted gestures do
    // not vary (pressure, exact phases). Scripted gestures stop meanwhile.
    void feedTouches(std::vector<std::vector<engine::Touch>> frames) {
        for (auto& f : frames) manual_.push_back(std::move(f));
        h().engine().pollInput = [this] {
            auto& touches = h().engine().input().touches;
            if (manual_.empty()) {
                touches.clear();
                return;
            }
            touches = std::move(manual_.front());
            manual_.pop_front();
        };
        while (!manual_.empty()) h().frames(1);
        h().frames(1);
        h().engine().pollInput = [this] { h().input().apply(h().engine().input()); };
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    engine::xr::FixedHeadTracker* tracker_ = nullptr;
    std::deque<std::vector<engine::Touch>> manual_;
};

inline engine::Touch touchAt(engine::Vec2 p, engine::TouchPhase phase, engine::Vec2 delta = {},
                             float pressure = 1, int finger = 0) {
    engine::Touch t;
    t.fingerId = finger;
    t.position = p;
    t.deltaPosition = delta;
    t.phase = phase;
    t.pressure = pressure;
    return t;
}

}  // namespace panotest
