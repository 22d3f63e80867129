#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <string>

using engine::RunState;
using engine::testing::Harness;

namespace {

// A component written as the app writes one: a shared instance and two values
// for the whole run, registered in its bind() beside its type. Nothing else
// in the tree needs to know about them.
class Lantern : public engine::Behaviour {
public:
    static engine::Ref<Lantern> instance;
    static int lit;  // lanterns lit this run
    static std::string colour;

    static void bind() {
        RunState::add(instance);
        RunState::add(lit);
        RunState::add(colour, "amber");
        engine::Registry::add<Lantern>("Lantern", "Behaviour").op("Light", &Lantern::Light);
    }
    void onCreate() override {
        if (!instance) instance = this;
    }
    void Light() {
        ++lit;
        colour = "red";
    }
};

engine::Ref<Lantern> Lantern::instance;
int Lantern::lit = 0;
std::string Lantern::colour = "amber";

constexpr const char* kNight = R"(<scene name="Night"><object name="Gate"><Lantern/></object></scene>)";

// Registered while static variables are initialised, before main() and in no
// known order with the list's own making.
int early = 5;
const bool earlyRegistered = (RunState::add(early, 5), true);

TEST(RunState, TheOneResetPutsAComponentsValuesBackAndABindRegistersOnce) {
    Harness h;
    Lantern::bind();
    const std::size_t registered = RunState::size();
    Lantern::bind();
    RunState::add(Lantern::colour, "blue");  // already there: the first start value stays
    EXPECT_EQ(RunState::size(), registered) << "binding again registers nothing more";
    EXPECT_TRUE(RunState::registered(&Lantern::instance));
    EXPECT_TRUE(RunState::registered(&Lantern::lit));

    ASSERT_TRUE(h.loadSceneText(kNight));
    h.frames(1);
    ASSERT_TRUE(Lantern::instance);
    Lantern* lantern = Lantern::instance.get();
    lantern->Light();
    lantern->Light();
    EXPECT_EQ(Lantern::lit, 2);
    EXPECT_EQ(Lantern::colour, "red");

    RunState::reset();
    EXPECT_FALSE(Lantern::instance) << "the shared instance is forgotten";
    EXPECT_EQ(Lantern::lit, 0);
    EXPECT_EQ(Lantern::colour, "amber");
    EXPECT_EQ(h.find("Gate")->getComponent<Lantern>(), lantern) << "the objects themselves stay";
}

TEST(RunState, EveryHarnessStartsAndEndsWithAFreshRun) {
    Lantern::bind();
    {
        Harness h;
        ASSERT_TRUE(h.loadSceneText(kNight));
        h.frames(1);
        Lantern::instance->Light();
        EXPECT_EQ(Lantern::lit, 1);
    }
    EXPECT_EQ(Lantern::lit, 0) << "what a test leaves goes with its harness";
    EXPECT_EQ(Lantern::colour, "amber");
    EXPECT_FALSE(Lantern::instance);

    Lantern::lit = 7;  // changed outside any harness
    Lantern::colour = "green";
    Harness next;
    EXPECT_EQ(Lantern::lit, 0) << "nothing from before reaches the next test";
    EXPECT_EQ(Lantern::colour, "amber");
}

TEST(RunState, AValueRegisteredBeforeMainIsResetToo) {
    ASSERT_TRUE(earlyRegistered);
    EXPECT_TRUE(RunState::registered(&early));
    early = 9;
    RunState::reset();
    EXPECT_EQ(early, 5);
}

}  // namespace
