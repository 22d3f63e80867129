/*
 * Checks when the engine calls a component's hooks and when objects come and go, by stepping a
 * headless harness frame by frame. Recorder components write each hook to a journal shared by the
 * whole process, and the tests compare the entries of one label with the expected order. Later
 * tests add scene switches, which are requested first and carried out as frames run, so a request
 * is followed by h.frames before its result is checked.
 */
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/headless/harness.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::SceneObject;
using engine::testing::Harness;
using probe::journal;
using probe::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The journal is static and keeps its entries from one test to the next, so it is emptied
    // here. The types must be registered before a scene text can name Recorder.
    void SetUp() override {
        probe::registerProbeTypes();
        journal().clear();
    }
    Harness h;

    // The journal entries of one label, without the label.
    std::vector<std::string> of(const std::string& label) {
        std::vector<std::string> out;
        for (auto& e : journal())
            if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
        return out;
    }
};

TEST_F(Lifecycle, CreationRunsBeforeFirstFrameBeforeEachFrame) {
    // The object is active, so onCreate runs inside addComponent, while the label is still the
    // default "R". Those entries are therefore not found under "A".
    auto* o = SceneObject::create("A");
    auto* r = o->addComponent<Recorder>();
    r->label = "A";
    EXPECT_EQ(of("A"), (std::vector<std::string>{}));  // label set after onCreate
    journal().clear();
    h.frames(2);
    EXPECT_EQ(of("A"), (std::vector<std::string>{"first", "frame", "late", "frame", "late"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringAFrameStartsOnTheNextFrame) {
    struct Spawner : engine::Behaviour {
        // Without this flag a further Recorder would be added on every frame.
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            auto* r = object().addComponent<Recorder>();
            r->label = "B";
            r->note("added");
        }
    };
    // The new Recorder gets neither onFrame nor onLateFrame in the frame that adds it; "first"
    // comes with the next one, ahead of "frame".
    SceneObject::create("S")->addComponent<Spawner>();
    h.frames(1);  // Spawner's first frame and onFrame: adds B
    EXPECT_EQ(of("B"), (std::vector<std::string>{"added"}));
    h.frames(1);
    EXPECT_EQ(of("B"), (std::vector<std::string>{"added", "first", "frame", "late"}));
}

TEST_F(Lifecycle, ComponentsOnInactiveObjectsAreCreatedWhenFirstActive) {
    auto* o = SceneObject::create("A");
    o->setActive(false);
    // On an inactive object addComponent holds back onCreate. The label is thus set before the
    // first hook, and "create" appears under "A", unlike on an active object. Both setActive calls
    // take effect at once, without a frame in between.
    auto* r = o->addComponent<Recorder>();
    r->label = "A";
    h.frames(2);
    EXPECT_TRUE(of("A").empty());
    o->setActive(true);
    EXPECT_EQ(of("A"), (std::vector<std::string>{"create", "enable"}));
    h.frames(1);
    EXPECT_EQ(of("A").back(), "late");
    o->setActive(false);
    EXPECT_EQ(of("A").back(), "disable");
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameDestroyNowDoesNot) {
    auto* a = SceneObject::create("A");
    auto* ra = a->addComponent<Recorder>();
    ra->label = "A";
    auto* b = SceneObject::create("B");
    auto* rb = b->addComponent<Recorder>();
    rb->label = "B";
    // A Ref turns false once its target is gone, so these can be tested after the destruction,
    // when the raw pointers must no longer be used.
    engine::Ref<Recorder> refA(ra), refB(rb);
    h.frames(1);

    engine::destroy(a);
    EXPECT_TRUE(refA);  // still usable during this frame
    // The object is marked as destroyed at once, although its component stays reachable until the
    // frame has run.
    EXPECT_TRUE(a->destroyed());
    engine::destroyNow(b);
    EXPECT_FALSE(refB);
    EXPECT_EQ(of("B").back(), "destroy");
    h.frames(1);
    EXPECT_FALSE(refA);
    // The last two entries show the order of teardown: an active component is disabled before it
    // is destroyed.
    auto seq = of("A");
    EXPECT_EQ(std::vector<std::string>(seq.end() - 2, seq.end()),
              (std::vector<std::string>{"disable", "destroy"}));
}

TEST_F(Lifecycle, RefToADestroyedComponentReadsNullButTheObjectLives) {
    auto* a = SceneObject::create("A");
    auto* r = a->addComponent<Recorder>();
    engine::Ref<Recorder> ref(r);
    engine::Ref<SceneObject> obj(a);
    // Only the component is passed to destroy, so its object stays and simply no longer finds a
    // Recorder.
    engine::destroy(r);
    h.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(obj);
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, QuitCallsEveryComponentOnce) {
    SceneObject::create("A")->addComponent<Recorder>()->label = "A";
    h.frames(1);
    h.quit();
    h.quit();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "A:quit"), 1);
}

// A keep-alive that removes a later copy of itself, as long-lived managers do.
struct KeepOne : engine::Behaviour {
    // The reference is static and shared by all copies. As a Ref it reads null once its component
    // is gone, so a later copy can then take the place.
    static engine::Ref<KeepOne>& first() {
        static engine::Ref<KeepOne> f;
        return f;
    }
    void onCreate() override {
        if (first() && first().get() != this) {
            // This destroy is deferred, so the copy is still there for the rest of onCreate,
            // including the keepAcrossLoads call below.
            engine::destroy(&object());
        } else {
            first() = this;
        }
        engine::keepAcrossLoads(&object());
    }
};

TEST_F(Lifecycle, KeptObjectSurvivesLoadsAndALaterCopyRemovesItself) {
    // The registry outlasts a single test, so the type is added only if it is not there yet. The
    // static reference does too, and is cleared at the start and the end.
    if (!engine::Registry::find("KeepOne")) engine::Registry::add<KeepOne>("KeepOne", "Behaviour");
    KeepOne::first() = nullptr;
    const char* home = R"(<scene name="Home">
        <object name="Managers"><KeepOne/><Recorder label="M"/></object>
        <object name="Title"><Recorder label="T"/></object></scene>)";
    engine::Scenes::addSource("Home", home);
    engine::Scenes::addSource("Map", R"(<scene name="Map"><object name="Plan"/></scene>)");
    ASSERT_TRUE(h.loadScene("Home"));
    h.frames(1);
    engine::Ref<SceneObject> managers(h.find("Managers"));

    engine::Scenes::load("Map");
    h.frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), "Map");
    EXPECT_TRUE(managers);
    EXPECT_EQ(h.find("Title"), nullptr);

    engine::Scenes::load("home");  // names match without regard to case
    // The load creates a second "Managers", whose onCreate asks for its own removal. The further
    // frame lets that deferred destroy be carried out before the copies are counted.
    h.frames(1);
    h.frames(1);
    int copies = 0;
    // A lookup by name gives one object and could not tell one copy from two, so the roots are
    // counted. The Ref then shows that the survivor is the original.
    for (auto* r : h.engine().roots())
        if (r->name == "Managers") ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(managers);
    EXPECT_NE(h.find("Title"), nullptr);
    KeepOne::first() = nullptr;
}

TEST_F(Lifecycle, LoadedEventComesAfterTheNewScenesObjectsExist) {
    engine::Scenes::addSource(
        "Pano360", R"(<scene name="Pano360"><object name="Camera"><Recorder label="C"/></object></scene>)");
    std::vector<std::string> seen;
    // The handle must stay in a variable, or the listener would be removed at once. Finding
    // "create" under "C" shows that onCreate ran before the event, and that the label from the
    // scene text was set before onCreate.
    auto listening = engine::Scenes::loaded().addListener([&](const std::string& name) {
        seen.push_back(name + (h.find("Camera") ? " with camera" : " empty"));
        seen.push_back(of("C").empty() ? "not created" : of("C").front());
    });
    engine::Scenes::load("pano360");
    EXPECT_TRUE(seen.empty());  // takes effect after the current frame
    h.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Pano360 with camera", "create"}));
    EXPECT_EQ(engine::Scenes::activeName(), "Pano360");
}

TEST_F(Lifecycle, MissingSceneLogsAnErrorAndTheCurrentSceneStays) {
    h.loadSceneText(R"(<scene name="Here"><object name="Keep"/></scene>)");
    // No source has this name. The failure shows up only when the frame handles the request, and
    // "Here" must not have been unloaded by then.
    engine::Scenes::load("Nowhere");
    h.frames(1);
    EXPECT_TRUE(h.logged("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_EQ(engine::Scenes::activeName(), "Here");
    EXPECT_NE(h.find("Keep"), nullptr);
}

TEST_F(Lifecycle, BackgroundLoadTakesSeveralFramesAndReportsProgress) {
    h.loadSceneText(R"(<scene name="A"><object name="Old"/></scene>)");
    engine::Scenes::addSource("B", R"(<scene name="B"><object name="New"/></scene>)");
    auto op = engine::Scenes::loadInBackground("B");
    // After one frame the old scene is still in place and the operation is unfinished. The test
    // allows four frames in all for the switch.
    h.frames(1);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(h.find("Old"), nullptr);
    h.frames(3);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(h.find("New"), nullptr);
}

}  // namespace
