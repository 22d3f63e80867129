// The recogniser finds a known picture in a camera's view of it (turned,
// smaller or larger, seen at an angle, noisy, on a cluttered background) and
// where it is, and finds nothing in views without it; the worker hands the
// result of a frame back to the main thread.
#include "platform/vision/camera.h"
#include "platform/vision/recognition_worker.h"
#include "platform/vision/recogniser.h"
#include "platform/vision/synthetic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine::vision;

// One photograph to take and whether the target is in it. The wording of what matters too: the
// test picks the picture to show from it.
struct Case {
    const char* what;
    bool withTarget;
    View view;
};

// Where the photograph put the target's centre, to check the homography.
engine::Vec2 centreOf(const View& v) {
    return {float(v.width / 2.0 + v.offsetX), float(v.height / 2.0 + v.offsetY)};
}

class Recognition : public ::testing::Test {
protected:
    // Painted once for the whole suite and only read by the tests, so that they can share them.
    // Target 1 is the one looked for, target 2 a different picture.
    static void SetUpTestSuite() {
        target_ = new Frame(paintTarget(1, 600, 420));
        other_ = new Frame(paintTarget(2, 600, 420));
    }
    static void TearDownTestSuite() {
        delete target_;
        delete other_;
    }
    static Frame* target_;
    static Frame* other_;
};
// Static members need a definition outside the class. They stay null until SetUpTestSuite runs,
// before the first test.
Frame* Recognition::target_ = nullptr;
Frame* Recognition::other_ = nullptr;

TEST_F(Recognition, TheTargetIsFoundInViewsOfItAndNotInOthers) {
    Recogniser r;
    std::string error;
    ASSERT_TRUE(r.addTarget("panel", *target_, error)) << error;
    const Case cases[] = {
        {"straight on, smaller", true, View{.scale = 0.7}},
        {"turned 25 degrees, seen from below, noisy", true,
         View{.rotation = 25, .scale = 0.6, .tilt = 0.2, .offsetX = 40, .offsetY = -20, .noise = 8}},
        {"turned the other way, small, off centre", true,
         View{
             .rotation = -40, .scale = 0.45, .offsetX = -90, .offsetY = 60, .noise = 4, .backgroundSeed = 3}},
        {"larger than the frame's half, tilted", true,
         View{.rotation = 8, .scale = 0.9, .tilt = 0.3, .noise = 6}},
        {"a background without it", false, View{.noise = 6, .backgroundSeed = 5}},
        {"another picture where it would be", false, View{.rotation = 10, .scale = 0.7, .noise = 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The word "another" in the label selects the second picture. If the label lost it, the
        // case would photograph a bare background and still pass, without testing a wrong picture.
        const bool other = !c.withTarget && std::string(c.what).find("another") != std::string::npos;
        const Frame view = photograph(c.withTarget ? target_ : other ? other_ : nullptr, c.view);
        const std::vector<Detection> found = r.detect(view);
        if (!c.withTarget) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        // Stops the test here on a wrong count, because found[0] is read next.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].target, 0);
        engine::Vec2 centre{};
        // Adds a quarter of each of the four corners, which gives their mean.
        for (const auto& p : found[0].corners) centre = centre + p * 0.25f;
        // For the second case this is 40 pixels right of the frame's middle and 20 above it, as y
        // grows downwards.
        const engine::Vec2 want = centreOf(c.view);
        EXPECT_NEAR(centre.x, want.x, 12);
        EXPECT_NEAR(centre.y, want.y, 12);
        // The top edge turns as the view does (y grows downwards).
        const engine::Vec2 top = found[0].corners[1] - found[0].corners[0];
        // For a view turned by 25 degrees the top edge points up to the right, so top.y is
        // negative and atan2 gives about -25. The minus sign turns that into the 25 of the view.
        EXPECT_NEAR(-std::atan2(top.y, top.x) * 180 / 3.14159265, c.view.rotation, 4);
    }
}

TEST_F(Recognition, OfSeveralTargetsOnlyTheOneInViewIsFound) {
    Recogniser r;
    std::string error;
    // Added first, so it takes index 0 and the picture in view takes index 1. Always answering
    // with the first target would fail the name check.
    ASSERT_TRUE(r.addTarget("other", *other_, error)) << error;
    ASSERT_TRUE(r.addTarget("panel", *target_, error)) << error;
    const auto found = r.detect(photograph(target_, View{.rotation = 15, .scale = 0.6, .noise = 5}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(r.targetName(found[0].target), "panel");
}

TEST_F(Recognition, PicturesThatCannotServeAsTargetsAreRefusedWithTheReason) {
    Recogniser r;
    std::string error;
    const std::vector<std::uint8_t> notAPicture{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    // These bytes go to the overload that decodes an encoded picture, so the refusal comes from
    // decoding and not from the lack of features.
    EXPECT_FALSE(r.addTarget("bytes", notAPicture, error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;
    EXPECT_FALSE(r.addTarget("empty", std::span<const std::uint8_t>(), error));
    Frame flat;
    flat.width = 200;
    flat.height = 100;
    // 200 x 100 pixels of 4 bytes, all the same: a valid picture with nothing in it to recognise.
    flat.rgba.assign(200 * 100 * 4, 128);
    EXPECT_FALSE(r.addTarget("flat", flat, error));
    EXPECT_NE(error.find("too few features"), std::string::npos) << error;
    // A refused picture must leave nothing behind, or the indices of later targets would shift.
    EXPECT_EQ(r.targetCount(), 0u);
    // An encoded picture is decoded, and is found again.
    ASSERT_TRUE(r.addTarget("png", encodePng(*target_), error)) << error;
    EXPECT_EQ(r.detect(photograph(target_, View{.scale = 0.7})).size(), 1u);
    // A frame without pixels gives an empty result, even with a target registered.
    EXPECT_TRUE(r.detect(Frame{}).empty());
}

TEST_F(Recognition, TheWorkerHandsBackTheResultOfTheFrameItWasGiven) {
    auto r = std::make_shared<Recogniser>();
    std::string error;
    ASSERT_TRUE(r->addTarget("panel", *target_, error)) << error;
    // Lets take() directly after submit() count on the result. Otherwise it would depend on how
    // far the worker's thread had come.
    Vision::setWaitForResults(true);
    {
        RecognitionWorker worker(r);
        EXPECT_FALSE(worker.take());
        Frame f = photograph(target_, View{.scale = 0.6});
        // The serial is the link between a result and its frame, so it is set to a value that can
        // be recognised when it comes back.
        f.serial = 7;
        worker.submit(f);
        auto result = worker.take();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->serial, 7u);
        EXPECT_EQ(result->found.size(), 1u);
        EXPECT_FALSE(worker.take());  // taken once
        Frame empty = photograph(nullptr, View{});
        empty.serial = 8;
        worker.submit(empty);
        // A view without the target still yields a result, with an empty list. That differs from
        // take() giving nothing, which means no result is there.
        result = worker.take();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->found.empty());
    }
    // The inner block has ended, so the worker is gone before the setting changes back.
    Vision::setWaitForResults(false);
}

}  // namespace
