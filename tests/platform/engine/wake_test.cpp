// What the engine tells a sleeping frame loop after each frame: another frame
// soon while something moves, else the real seconds to the earliest timer or
// timed wait, else nothing until input.
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/wake.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace {

using engine::Sequence;
using engine::WakeState;
using engine::testing::Harness;

// Runs a given action on its first frame, so that a wait can begin inside the engine's frame as it
// would in use. The coroutines below are the kinds of wait whose effect on the wake state is
// compared.
struct Waiter : engine::Behaviour {
    // May be empty, in which case the first frame does nothing.
    std::function<void(Waiter&)> first;
    void onFirstFrame() override {
        if (first) first(*this);
    }
    Sequence forSeconds(float s) { co_await engine::seconds(s); }
    Sequence forFrames(int n) {
        for (int i = 0; i < n; ++i) co_await engine::nextFrame();
    }
    // The coroutine keeps the reference, not a copy of the bool, so the caller's flag must outlive
    // the wait.
    Sequence untilFlag(bool& flag) {
        co_await engine::until([&flag] { return flag; });
    }
    // Unlike until, this wait does not ask for a frame just to test its condition again. Both
    // references must outlive the sequence; resumed tells the test that the wait ended.
    Sequence untilSignalled(bool& flag, bool& resumed) {
        co_await engine::untilSignalled([&flag] { return flag; });
        resumed = true;
    }
};

struct WakeCase {
    const char* what;
    std::function<void(Waiter&)> start;
    // Scales game time, while the expected seconds below are real ones.
    float timeScale;
    bool frameSoon;
    double seconds;  // < 0: no timed wake
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.what; }

class EngineWake : public ::testing::TestWithParam<WakeCase> {};

// Stays false, so the waits on it are still pending when the wake state is read. It is global
// because the sequences hold a reference to it.
bool g_flag = false;

TEST_P(EngineWake, SaysWhatTheNextFrameNeeds) {
    const WakeCase& c = GetParam();
    Harness h;
    auto* w = engine::SceneObject::create("W")->addComponent<Waiter>();
    w->first = c.start;
    h.engine().time().timeScale = c.timeScale;
    // The time scale is set before this frame, so it already applies when the case starts its
    // wait.
    h.frames(1);  // the first frame of the object: it starts the case
    const WakeState s = h.engine().wakeState();
    EXPECT_EQ(s.frameSoon, c.frameSoon);
    // Infinity stands for no timed wake and has to be tested apart, as no tolerance fits it. For
    // real times, 0.02 s leaves room for one frame of 1/60 s.
    if (c.seconds < 0)
        EXPECT_TRUE(std::isinf(s.secondsToNextWake)) << s.secondsToNextWake;
    else
        EXPECT_NEAR(s.secondsToNextWake, c.seconds, 0.02) << s.secondsToNextWake;
}

// Timed waits are converted to real time: 2 s at half speed take 4 s, and at scale 0 they have no
// end to wake for. A condition polled with until needs frames, while a signalled one lets the loop
// sleep. An object created during the frame still has its own first frame due, so another frame is
// wanted soon.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineWake,
    ::testing::Values(WakeCase{"nothing", nullptr, 1, false, -1},
                      WakeCase{"seconds", [](Waiter& w) { w.startSequence(w.forSeconds(2)); }, 1, false, 2},
                      WakeCase{"seconds_at_half_speed", [](Waiter& w) { w.startSequence(w.forSeconds(2)); },
                               0.5f, false, 4},
                      WakeCase{"seconds_with_time_stopped",
                               [](Waiter& w) { w.startSequence(w.forSeconds(2)); }, 0, false, -1},
                      WakeCase{"frames", [](Waiter& w) { w.startSequence(w.forFrames(100)); }, 1, true, -1},
                      WakeCase{"until", [](Waiter& w) { w.startSequence(w.untilFlag(g_flag)); }, 1, true, -1},
                      WakeCase{"until_signalled",
                               [](Waiter& w) {
                                   // Static because the sequence goes on holding a reference after
                                   // this lambda has returned.
                                   static bool resumed = false;
                                   w.startSequence(w.untilSignalled(g_flag, resumed));
                               },
                               1, false, -1},
                      WakeCase{"invoke", [](Waiter& w) { w.invoke([] {}, 5); }, 1, false, 5},
                      WakeCase{"earliest_of_two",
                               [](Waiter& w) {
                                   // The timer is due in 7 s and the wait in 3 s, so the earlier
                                   // one must set the wake time whichever was started first.
                                   w.invokeRepeating([] {}, 7, 7);
                                   w.startSequence(w.forSeconds(3));
                               },
                               1, false, 3},
                      WakeCase{"a_new_object",
                               [](Waiter&) { engine::SceneObject::create("New")->addComponent<Waiter>(); }, 1,
                               true, -1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(EngineWakeRequests, ABehaviourSwitchedOffBeforeItsFirstFrameDoesNotKeepTheLoopAwake) {
    // A parent that switches itself off on its first frame (a panel shown in
    // one place only) leaves its children's behaviours waiting for theirs.
    Harness h;
    auto* parent = engine::SceneObject::create("Panel");
    auto* child = engine::SceneObject::create("Child");
    child->transform().setParent(&parent->transform());
    int childFirstFrames = 0;
    // The test relies on the parent's first frame coming before the child's; the other way round,
    // the child would be counted at once.
    parent->addComponent<Waiter>()->first = [](Waiter& w) { w.object().setActive(false); };
    child->addComponent<Waiter>()->first = [&childFirstFrames](Waiter&) { ++childFirstFrames; };
    h.frames(2);
    EXPECT_FALSE(h.engine().wakeState().frameSoon);
    EXPECT_EQ(childFirstFrames, 0);
    parent->setActive(true);
    EXPECT_TRUE(h.engine().wakeState().frameSoon);  // switched on again: its first frame is due
    h.frames(1);
    // The postponed first frame comes exactly once after the parent is switched on.
    EXPECT_EQ(childFirstFrames, 1);
}

TEST(EngineWakeRequests, AFrameRequestCountsOnceAndAHoldWhileItLives) {
    Harness h;
    h.frames(2);
    // Asking for the state also uses up a pending frame request, so this call clears whatever the
    // first frames left behind.
    h.engine().wakeState();
    engine::wake::requestFrame();
    EXPECT_TRUE(h.engine().wakeState().frameSoon);
    EXPECT_FALSE(h.engine().wakeState().frameSoon);
    {
        engine::wake::Hold video;
        // Moving hands the hold over: video no longer counts, and one release through moved is
        // enough to let the loop sleep.
        engine::wake::Hold moved = std::move(video);
        EXPECT_TRUE(h.engine().wakeState().frameSoon);
        // A second reading gives the same answer, because a hold is not used up the way a request
        // is.
        EXPECT_TRUE(h.engine().wakeState().frameSoon);
        moved.release();
        EXPECT_FALSE(h.engine().wakeState().frameSoon);
    }
    EXPECT_FALSE(engine::wake::held());
}

TEST(EngineWakeRequests, ASignalledWaitResumesOnTheFrameAfterItsWorkIsDone) {
    Harness h;
    bool done = false, resumed = false;
    auto* w = engine::SceneObject::create("W")->addComponent<Waiter>();
    w->first = [&](Waiter& self) { self.startSequence(self.untilSignalled(done, resumed)); };
    h.frames(3);
    EXPECT_FALSE(h.engine().wakeState().frameSoon) << "nothing to test until the worker pokes";
    // join() orders the write to done before the next frame reads it, so a plain bool is enough
    // here.
    std::thread([&] { done = true; }).join();  // the worker, then its poke
    h.frames(1);
    EXPECT_TRUE(resumed);
}

TEST(EngineWakeRequests, APokeReachesTheInstalledWakerFromAnyThread) {
    int pokes = 0;
    engine::wake::setWaker([&] { ++pokes; });
    std::thread([] { engine::wake::poke(); }).join();
    // Removes the callback before pokes goes out of scope, since it refers to that local. The poke
    // that follows has nobody to call, so the count stays at 1.
    engine::wake::setWaker(nullptr);
    engine::wake::poke();
    EXPECT_EQ(pokes, 1);
}

}  // namespace
