#include "view_test_support.h"

#include "panorama/tutoriel.h"
#include "platform/engine/scene_object.h"

using engine::TouchPhase;
using engine::Vec2;
using panotest::PanoramaTest;
using panotest::touchAt;

namespace {

class TutorielChain : public PanoramaTest {
protected:
    TutorielChain() {
        h().loadSceneText(
            R"(<scene name="Pano360"><object name="M"><TagManager/><Tutoriel/></object></scene>)");
        h().frames(1);
    }
    bool has(const char* tag) const { return Kovra::TagManager::instance->ContainTag(tag); }
    std::vector<bool> steps() const {
        return {has(Tutoriel::kStep1), has(Tutoriel::kStep2), has(Tutoriel::kStep3)};
    }
    // Two fingers 200 px apart that move apart by `spread` px in one frame.
    void spread(float by) {
        const Vec2 a{800, 500}, b{1000, 500};
        feedTouches({{touchAt(a, TouchPhase::Began, {}, 1, 0), touchAt(b, TouchPhase::Began, {}, 1, 1)},
                     {touchAt(a - Vec2{by / 2, 0}, TouchPhase::Moved, {-by / 2, 0}, 1, 0),
                      touchAt(b + Vec2{by / 2, 0}, TouchPhase::Moved, {by / 2, 0}, 1, 1)}});
    }
    // A still touch held `frames` frames, released at `pressure`.
    void tap(int frames, float pressure = 1) {
        std::vector<std::vector<engine::Touch>> f{{touchAt({500, 500}, TouchPhase::Began)}};
        for (int i = 1; i < frames; ++i) f.push_back({touchAt({500, 500}, TouchPhase::Stationary)});
        f.push_back({touchAt({500, 500}, TouchPhase::Ended, {}, pressure)});
        feedTouches(std::move(f));
    }
};

using Steps = std::vector<bool>;

}  // namespace

TEST_F(TutorielChain, GesturesCountOnlyInTheirTurn) {
    // Too early: a drag and a tap before any pinch.
    h().drag({500, 500}, {800, 500}, 0.3f);
    tap(5);
    EXPECT_EQ(steps(), (Steps{false, false, false}));

    // Closing fingers, or spreading by exactly 3 px, is no zoom.
    spread(-40);
    spread(3);
    EXPECT_EQ(steps(), (Steps{false, false, false}));
    spread(3.5f);
    EXPECT_EQ(steps(), (Steps{true, false, false}));

    // A tap before the drag does nothing; the drag completes step 2, and its
    // own release is no tap.
    tap(5);
    EXPECT_EQ(steps(), (Steps{true, false, false}));
    h().drag({500, 500}, {520, 500}, 0.2f);
    EXPECT_EQ(steps(), (Steps{true, true, false}));

    // Held half a second or more, or pressed lightly: no tap.
    tap(31);
    tap(5, 0.9f);
    EXPECT_EQ(steps(), (Steps{true, true, false}));
    tap(5);
    EXPECT_EQ(steps(), (Steps{true, true, true}));
}

TEST_F(TutorielChain, EachStepIsAddedOnce) {
    spread(10);
    spread(10);
    h().drag({500, 500}, {800, 500}, 0.3f);
    h().drag({500, 500}, {800, 500}, 0.3f);
    tap(5);
    tap(5);
    int held = 0;
    for (const std::string& t : Kovra::TagManager::instance->tags())
        if (t.rfind("tuto360_step", 0) == 0) ++held;
    EXPECT_EQ(held, 3);
}
