/*
 * Runs coroutine sequences on a behaviour in a headless engine and checks in which frame, and in
 * which order, they resume. A Runner's sequences append to its list of steps, and the tests
 * advance the harness by frames or seconds and compare that list. The waits covered are scaled
 * time, next frame, a nested sequence, a condition and the end of the frame. The later tests check
 * what ends a sequence and what leaves it running, and the repeating invocations that share the
 * same clock.
 */
#include "platform/engine/gcc_warnings.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::SceneObject;
using engine::Sequence;
using engine::testing::Harness;

namespace {

// All sequences of a Runner write to the one list, so the order of its entries is the order in
// which the code really ran.
struct Runner : engine::Behaviour {
    std::vector<std::string> steps;
    int frameAtStep = 0;

    // The second entry carries the frame number at which the wait ended, so a test can check the
    // exact frame.
    Sequence waitThenMark(float s) {
        steps.push_back("start");
        co_await engine::seconds(s);
        steps.push_back("after " + std::to_string(engine::Time::frameCount()));
    }
    // Marks first and waits afterwards, so the first entry belongs to the frame in which the
    // sequence is started.
    Sequence everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            // GCC 12: the inlined string concatenation reports a write past the end of a
            // region of size 0; the string has just made room for it.
            VESTIGE_GCC_IGNORE("-Wstringop-overflow");
            steps.push_back("f" + std::to_string(engine::Time::frameCount()));
            VESTIGE_GCC_IGNORE_END;
            co_await engine::nextFrame();
        }
    }
    Sequence inner() {
        steps.push_back("inner start");
        co_await engine::nextFrame();
        steps.push_back("inner end");
    }
    Sequence outer() {
        steps.push_back("outer start");
        // Kept in a local, so the inner sequence lives in the outer one's coroutine frame for as
        // long as it is awaited.
        Sequence in = inner();
        co_await in;
        steps.push_back("outer end");
    }
    bool flag = false;
    Sequence waitFlag() {
        // The condition reads flag through this, so the Runner has to outlive the wait.
        auto cond = engine::until([this] { return flag; });
        co_await cond;
        steps.push_back("flag");
    }
    Sequence endOfFrame() {
        co_await engine::endOfFrame();
        steps.push_back("end of frame");
    }
    // Off by default, so that the late step adds no entries to the lists of the other tests.
    bool recordLate = false;
    void onLateFrame() override {
        if (recordLate) steps.push_back("late");
    }
};

class Sequences : public ::testing::Test {
protected:
    Harness h;
    Runner* make() { return SceneObject::create("R")->addComponent<Runner>(); }
};

TEST_F(Sequences, SecondsWaitScaledTime) {
    Runner* r = make();
    h.frames(1);
    r->startSequence(r->waitThenMark(0.5f));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"start"}));  // runs at once up to its wait
    h.frames(29);                                              // 29 frames of 1/60 s: not yet 0.5 s
    EXPECT_EQ(r->steps.size(), 1u);
    h.frames(1);
    ASSERT_EQ(r->steps.size(), 2u);
    // Started in frame 1; 0.5 s at 60 frames a second is 30 frames, so it resumes in frame 31.
    EXPECT_EQ(r->steps[1], "after 31");
}

TEST_F(Sequences, ZeroTimeScaleHoldsTimedWaits) {
    Runner* r = make();
    h.frames(1);
    engine::Time::setTimeScale(0);
    r->startSequence(r->waitThenMark(0.1f));
    // Twenty frames are a third of a second, well over the 0.1 s wait, so only the zero scale can
    // be holding it.
    h.frames(20);
    EXPECT_EQ(r->steps.size(), 1u);
    engine::Time::setTimeScale(1);
    // 0.1 s is six frames; the seventh leaves room for rounding in the summed time.
    h.frames(7);
    EXPECT_EQ(r->steps.size(), 2u);
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    Runner* r = make();
    h.frames(1);
    r->startSequence(r->everyFrame(3));
    h.frames(3);
    // The first entry was made at the start, in frame 1. The third frame run here only lets the
    // loop finish and adds nothing.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST_F(Sequences, NestedSequenceRunsToItsEndFirst) {
    Runner* r = make();
    h.frames(1);
    r->startSequence(r->outer());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer start", "inner start"}));
    h.frames(1);
    // The outer sequence goes on in the very frame in which the inner one ends, without losing a
    // frame in between.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(Sequences, UntilAndEndOfFrame) {
    Runner* r = make();
    h.frames(1);
    r->startSequence(r->waitFlag());
    h.frames(3);
    EXPECT_TRUE(r->steps.empty());
    r->flag = true;
    h.frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"flag"}));

    r->steps.clear();
    r->recordLate = true;
    r->startSequence(r->endOfFrame());
    h.frames(1);
    // After this frame's late step, not before.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"late", "end of frame"}));
}

TEST_F(Sequences, AbandonedWhenTheOwnerIsDeactivatedAndRefusedWhileInactive) {
    Runner* r = make();
    h.frames(1);
    // A hundred frames are far more than this test runs, so the sequence cannot have ended by
    // itself.
    auto id = r->startSequence(r->everyFrame(100));
    EXPECT_TRUE(r->isSequenceRunning(id));
    h.frames(2);
    r->object().setActive(false);
    EXPECT_FALSE(r->isSequenceRunning(id));
    const auto count = r->steps.size();
    r->object().setActive(true);
    h.frames(3);
    EXPECT_EQ(r->steps.size(), count);  // it does not come back

    r->object().setActive(false);
    // An id of 0 means that nothing was started.
    EXPECT_EQ(r->startSequence(r->everyFrame(1)), 0u);
    EXPECT_TRUE(h.logged("Sequence not started: object 'R' is inactive"));
}

TEST_F(Sequences, AbandonedWhenTheOwnerIsDestroyedAndStopWorks) {
    Runner* r = make();
    h.frames(1);
    auto a = r->startSequence(r->everyFrame(100));
    // Still waiting when its owner is destroyed below, which is the case the last frames are there
    // for.
    auto b = r->startSequence(r->waitThenMark(10));
    r->stopSequence(a);
    EXPECT_FALSE(r->isSequenceRunning(a));
    EXPECT_TRUE(r->isSequenceRunning(b));
    engine::destroyNow(&r->object());
    h.frames(5);  // nothing resumes into the destroyed behaviour (ASan would tell)
}

// Switching off the component differs from deactivating its object, which ends the sequences.
TEST_F(Sequences, DisablingTheBehaviourAloneKeepsItsSequences) {
    Runner* r = make();
    h.frames(1);
    auto id = r->startSequence(r->everyFrame(10));
    r->setEnabled(false);
    h.frames(2);
    EXPECT_TRUE(r->isSequenceRunning(id));
}

TEST_F(Sequences, RepeatingInvocationHasAFirstDelayThenAPeriod) {
    Runner* r = make();
    h.frames(1);
    int calls = 0;
    r->invokeRepeating([&] { ++calls; }, 1.0f, 0.5f);
    h.seconds(0.95f);
    EXPECT_EQ(calls, 0);
    h.seconds(0.05f);
    EXPECT_EQ(calls, 1);
    h.seconds(1.0f);
    // Calls fall at 1.0, 1.5 and 2.0 s, so this second adds two.
    EXPECT_EQ(calls, 3);
    // The callback holds a reference to the local counter, so it is cancelled before that goes out
    // of scope.
    r->cancelInvokes();
    h.seconds(1.0f);
    EXPECT_EQ(calls, 3);
}

}  // namespace
