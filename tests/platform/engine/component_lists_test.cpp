// The engine's lists of active components and the main camera they give: after
// each change to the world they hold what a walk of the whole world finds
// (the components of the kind that are active and enabled, in hierarchy
// order), whether the list was kept from the start or first asked for after
// the change.
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Camera;
using engine::Component;
using engine::SceneObject;
using engine::testing::Harness;

// A kind with a subkind, and a plain component (no enabled flag) of its own.
class Lamp : public engine::Behaviour {
public:
    // An empty label is allowed: labelOf() then uses the object's name, which is how a component
    // added without a label would show up in a result.
    std::string label;
};
// Counts as a Lamp as well, so a list of lamps must hold it too: "a1" in kWorld is a BrightLamp
// and is expected in the lamps of most cases.
class BrightLamp : public Lamp {};
// Derives from Component and not from Behaviour, so only its object's active state decides whether
// it is listed.
class Marker : public Component {
public:
    std::string label;
};
// Switches itself off as soon as it is on.
class ShyLamp : public Lamp {
public:
    // Runs while the component is still being added, so the list sees it leave in the middle of
    // its arrival. Left in by mistake, it would show as "B", the name of the object it is added
    // to, since it has no label.
    void onEnable() override { setEnabled(false); }
};
// Switches its object off when created.
class HidingLamp : public Lamp {
public:
    // Takes the object's other components out too: added to A/A1 it removes "a1" as well as
    // itself, leaving a, b, b2.
    void onCreate() override { object().setActive(false); }
};

// May be called by each test: the registry outlasts a single test, so finding "Lamp" there means
// that all the types below were added by an earlier call. A new type belongs after that check,
// with its base registered before it.
void registerTypes() {
    engine::registerEngineTypes();
    if (engine::Registry::find("Lamp")) return;
    // The label is registered on Lamp alone; BrightLamp gets it through its base, as the
    // label="a1" in kWorld relies on.
    engine::Registry::add<Lamp>("Lamp", "Behaviour").field("label", &Lamp::label);
    engine::Registry::add<BrightLamp>("BrightLamp", "Lamp");
    engine::Registry::add<ShyLamp>("ShyLamp", "Lamp");
    engine::Registry::add<HidingLamp>("HidingLamp", "Lamp");
    engine::Registry::add<Marker>("Marker").field("label", &Marker::label);
}

// Gives every component a readable name, so that lists can be compared as text and a failure
// prints which entry is wrong or misplaced.
template <class T>
std::string labelOf(T* c) {
    return c->label.empty() ? c->object().name : c->label;
}

// What a walk of the whole world finds.
template <class T>
std::vector<std::string> walked() {
    std::vector<std::string> out;
    // The search settles which objects are active, but a disabled component on an active object
    // still has to be dropped here. The cast to Behaviour is null for a Marker, which has no flag
    // to ask and is therefore kept.
    for (T* c : SceneObject::findObjectsOfType<T>(false)) {
        auto* b = dynamic_cast<engine::Behaviour*>(static_cast<Component*>(c));
        if (!b || b->enabled()) out.push_back(labelOf(c));
    }
    return out;
}

// Asking is more than a read: the first request for a kind is what makes the engine's list, so
// when this is called matters to the test.
template <class T>
std::vector<std::string> listed(engine::Engine& e) {
    std::vector<std::string> out;
    for (T* c : e.activeComponents<T>()) out.push_back(labelOf(c));
    return out;
}

// Paths run from a root through its children, as in "A/A1", and reach inactive objects too. The
// result is used unchecked, so a case must name an object by the place it has at that moment: once
// A1 has moved under B, "A/A1" no longer names it.
SceneObject* at(const std::string& path) { return engine::testing::findPath(path); }
template <class T>
T* lamp(const std::string& path, int index = 0) {
    // The index counts only components of type T on that object: in kWorld, index 1 on B is "b2",
    // though a Marker stands between the two lamps. An index past the end throws instead of giving
    // a stray pointer.
    return at(path)->getComponents<T>().at(static_cast<std::size_t>(index));
}

// Two lamps start outside the list for different reasons: a2 because its object is inactive, a3
// because its own flag is off. That leaves a, a1, b, b2 as the starting point of every case.
constexpr const char* kWorld = R"(<scene name="World">
  <object name="A"><Lamp label="a"/>
    <object name="A1"><BrightLamp label="a1"/><Marker label="m1"/></object>
    <object name="A2" active="false"><Lamp label="a2"/></object>
    <object name="A3"><Lamp label="a3" enabled="false"/></object>
  </object>
  <object name="B"><Lamp label="b"/><Marker label="mb"/><Lamp label="b2"/></object>
</scene>)";

constexpr const char* kOther = R"(<scene name="Other">
  <object name="C"><Lamp label="c"/><Marker label="mc"/></object>
</scene>)";

// The expected lamps are written out as well as compared with a walk, so a mistake shared by the
// list and the walk still shows.
struct Case {
    const char* name;
    std::function<void(Harness&)> change;
    std::vector<std::string> lamps;  // what the list of lamps then holds
};

// Built once, on the first call, and read by both runs of the test. The changes capture nothing
// and get their harness as an argument, so no state passes from one run to the next.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"as loaded", [](Harness&) {}, {"a", "a1", "b", "b2"}},
        {"a lamp added to an active object",
         [](Harness&) { at("A/A1")->addComponent<Lamp>()->label = "new"; },
         {"a", "a1", "new", "b", "b2"}},
        {"a lamp added to an inactive object",
         [](Harness&) { at("A/A2")->addComponent<Lamp>()->label = "new"; },
         {"a", "a1", "b", "b2"}},
        {"an inactive object switched on",
         [](Harness&) { at("A/A2")->setActive(true); },
         {"a", "a1", "a2", "b", "b2"}},
        {"a lamp disabled", [](Harness&) { lamp<Lamp>("B")->setEnabled(false); }, {"a", "a1", "b2"}},
        {"a disabled lamp enabled",
         [](Harness&) { lamp<Lamp>("A/A3")->setEnabled(true); },
         {"a", "a1", "a3", "b", "b2"}},
        {"disabled and enabled again, back in its place",
         [](Harness& h) {
             // The frame in between lets the engine run with the lamp off. Afterwards "a" must
             // stand first again; a list that only appended would give a1, b, b2, a.
             lamp<Lamp>("A")->setEnabled(false);
             h.frames(1);
             lamp<Lamp>("A")->setEnabled(true);
         },
         {"a", "a1", "b", "b2"}},
        {"an object switched off with its children",
         [](Harness&) { at("A")->setActive(false); },
         {"b", "b2"}},
        {"switched off and on again",
         [](Harness& h) {
             // Both a and a1 leave with the parent and return ahead of b. A2 keeps its own
             // inactive flag throughout, so a2 does not come back with them.
             at("A")->setActive(false);
             h.frames(1);
             at("A")->setActive(true);
         },
         {"a", "a1", "b", "b2"}},
        {"an object moved under another",
         [](Harness&) { at("A/A1")->transform().setParent(&at("B")->transform()); },
         {"a", "b", "b2", "a1"}},
        {"an object moved under an inactive one",
         [](Harness&) { at("B")->transform().setParent(&at("A/A2")->transform()); },
         {"a", "a1"}},
        {"an object made a root",
         [](Harness&) { at("A/A1")->transform().setParent(nullptr); },
         {"a", "b", "b2", "a1"}},
        {"an object moved among its siblings",
         [](Harness&) {
             // A2 is switched on first, otherwise its move would not show. It then passes A1 but
             // not "a", since a parent's components come before those of its children.
             at("A/A2")->setActive(true);
             at("A/A2")->transform().setAsFirstSibling();
         },
         {"a", "a2", "a1", "b", "b2"}},
        {"siblings reordered",
         [](Harness&) {
             // The children of A now stand as A2, A3, A1. Enabling a3 makes that visible: without
             // it the list would read a, a1, b, b2 just as before the move.
             at("A/A1")->transform().setAsLastSibling();
             lamp<Lamp>("A/A3")->setEnabled(true);
         },
         {"a", "a3", "a1", "b", "b2"}},
        {"a lamp destroyed: out at once",
         [](Harness&) { engine::destroy(lamp<Lamp>("B")); },
         {"a", "a1", "b2"}},
        {"an object destroyed: seen until the end of the frame, as before",
         [](Harness&) { engine::destroy(at("A/A1")); },
         {"a", "a1", "b", "b2"}},
        {"an object destroyed, after the frame",
         [](Harness& h) {
             // Destruction waits for the end of the frame, as the case before shows, so the frame
             // has to run before a and its child's a1 are gone.
             engine::destroy(at("A"));
             h.frames(1);
         },
         {"b", "b2"}},
        {"an object destroyed now", [](Harness&) { engine::destroyNow(at("B")); }, {"a", "a1"}},
        {"a lamp destroyed now", [](Harness&) { engine::destroyNow(lamp<Lamp>("B", 1)); }, {"a", "a1", "b"}},
        {"a lamp that switches itself off",
         [](Harness&) { at("B")->addComponent<ShyLamp>(); },
         {"a", "a1", "b", "b2"}},
        {"a lamp that switches its object off",
         [](Harness&) { at("A/A1")->addComponent<HidingLamp>(); },
         {"a", "b", "b2"}},
        {"objects made in a frame, one a child of an earlier one",
         [](Harness& h) {
             // D1 is made after E but under D, so d1 comes before e: the order is that of the
             // hierarchy, not of creation. D has no lamp and adds nothing itself.
             SceneObject* d = SceneObject::create("D");
             SceneObject* e = SceneObject::create("E");
             e->addComponent<Lamp>()->label = "e";
             SceneObject::create("D1", d)->addComponent<BrightLamp>()->label = "d1";
             h.frames(1);
         },
         {"a", "a1", "b", "b2", "d1", "e"}},
        {"a root kept across loads goes after the scene's roots",
         [](Harness& h) {
             // The roots end up as B, F, A: the kept root goes last, even behind F, which was made
             // after it was kept.
             engine::keepAcrossLoads(at("A"));
             SceneObject::create("F")->addComponent<Lamp>()->label = "f";
             h.frames(1);
         },
         {"b", "b2", "f", "a", "a1"}},
        {"another scene loaded", [](Harness& h) { ASSERT_TRUE(h.loadSceneText(kOther)); }, {"c"}},
        {"another scene loaded at the end of a frame, one root kept",
         [](Harness& h) {
             // A goes with the old scene, while B survives and follows the new scene's root,
             // giving c before b and b2.
             engine::keepAcrossLoads(at("B"));
             engine::Scenes::addSource("Other", kOther);
             engine::Scenes::load("Other");
             h.frames(1);
         },
         {"c", "b", "b2"}},
    };
    return all;
}

// The parameter says whether the lists are asked for before the change (true) or first after it
// (false).
class ComponentLists : public ::testing::TestWithParam<bool> {
protected:
    // Loading kWorld needs the types to be known, so they are registered before the test body
    // runs.
    void SetUp() override { registerTypes(); }
};

// With the lists asked for before the change (kept as the world changes) and
// only after it (filled from the world).
TEST_P(ComponentLists, HoldWhatAWalkOfTheWorldFinds) {
    const bool keptFromTheStart = GetParam();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that no change carries over to the next one.
        Harness h;
        ASSERT_TRUE(h.loadSceneText(kWorld));
        h.frames(1);
        if (keptFromTheStart) {
            // The results are dropped on purpose: the requests make the lists, which must then
            // follow the change.
            listed<Lamp>(h.engine());
            listed<Marker>(h.engine());
            listed<BrightLamp>(h.engine());
        }
        c.change(h);
        EXPECT_EQ(listed<Lamp>(h.engine()), c.lamps);
        EXPECT_EQ(listed<Lamp>(h.engine()), walked<Lamp>());
        EXPECT_EQ(listed<BrightLamp>(h.engine()), walked<BrightLamp>());
        EXPECT_EQ(listed<Marker>(h.engine()), walked<Marker>());
        // Only the walk is compared after this frame, because c.lamps holds for the moment right
        // after the change: the destroyed A/A1 is still expected there, but is gone by now.
        h.frames(1);
        EXPECT_EQ(listed<Lamp>(h.engine()), walked<Lamp>()) << "a frame later";
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ComponentLists, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "KeptFromTheStart" : "FilledAfter"; });

// Turning Plain into a UI object swaps its Transform for a RectTransform, which is also a
// Transform. Both kinds are listed beforehand, so the lists have to follow the swap.
TEST(ComponentListsOfTransforms, FollowAnObjectTurnedIntoAUiObject) {
    Harness h;
    SceneObject* plain = SceneObject::create("Plain");
    const auto rects = [&] {
        std::vector<std::string> out;
        for (engine::RectTransform* r : h.engine().activeComponents<engine::RectTransform>())
            out.push_back(r->object().name);
        return out;
    };
    EXPECT_EQ(rects(), std::vector<std::string>{});
    EXPECT_EQ(h.engine().activeComponents<engine::Transform>().size(), 1u);
    SceneObject::createUI("Ui");
    plain->makeRect();
    // Plain comes first although Ui had its rect earlier: again the hierarchy decides. The count
    // of two transforms shows that Plain's old one has left the list, and the loop that no entry
    // is dead.
    EXPECT_EQ(rects(), (std::vector<std::string>{"Plain", "Ui"}));
    EXPECT_EQ(h.engine().activeComponents<engine::Transform>().size(), 2u);
    for (engine::Transform* t : h.engine().activeComponents<engine::Transform>())
        EXPECT_TRUE(t->life()->alive) << t->object().name;
}

// ---------------------------------------------------------------- main camera

// What the main camera was found to be by a walk of the world.
Camera* walkedMain() {
    // A tagged camera ends the walk at once, while the first enabled one without the tag is only
    // remembered, as the answer if no tagged one turns up.
    Camera* first = nullptr;
    for (Camera* c : SceneObject::findObjectsOfType<Camera>(false)) {
        if (!c->enabled()) continue;
        if (c->object().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

std::string nameOf(Camera* c) { return c ? c->object().name : "none"; }

// Unlike the list cases, these steps build on each other in a single world, so adding, removing or
// reordering one changes what the later ones start from.
TEST(MainCamera, FollowsCamerasAndTheirTag) {
    registerTypes();
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* main;
    };
    Harness h;
    // Left comes before Eye, so the first answer, Eye, shows that the tag outweighs the order.
    ASSERT_TRUE(h.loadSceneText(R"(<scene name="Cams">
      <object name="Rig"><object name="Left"><Camera/></object></object>
      <object name="Eye" tag="MainCamera"><Camera/></object>
      <object name="Spare"><Camera/></object>
    </scene>)"));
    const Step steps[] = {
        {"the tagged one", [] {}, "Eye"},
        {"tagged one disabled: the first", [] { at("Eye")->getComponent<Camera>()->setEnabled(false); },
         "Left"},
        {"enabled again", [] { at("Eye")->getComponent<Camera>()->setEnabled(true); }, "Eye"},
        {"tag moved",
         [] {
             // Eye has to lose the tag: of two tagged cameras the earlier in the hierarchy wins,
             // and Eye stands before Spare.
             at("Eye")->setTag("");
             at("Spare")->setTag("MainCamera");
         },
         "Spare"},
        {"tagged object switched off", [] { at("Spare")->setActive(false); }, "Left"},
        {"the first moved after another", [] { at("Rig")->transform().setParent(&at("Eye")->transform()); },
         "Eye"},
        {"switched on again", [] { at("Spare")->setActive(true); }, "Spare"},
        {"a tagged camera added before it in the hierarchy",
         [] {
             // Late goes under Eye and so ahead of Spare, which is also tagged; that place, not
             // its being newer, makes it the main camera.
             SceneObject* o = SceneObject::create("Late", at("Eye"));
             o->setTag("MainCamera");
             o->addComponent<Camera>();
         },
         "Late"},
        {"its camera destroyed now", [] { engine::destroyNow(at("Eye/Late")->getComponent<Camera>()); },
         "Spare"},
        {"tagged object destroyed", [] { engine::destroyNow(at("Spare")); }, "Eye"},
        {"no camera left", [] { engine::destroyNow(at("Eye")); }, "none"},
        {"a camera added", [] { SceneObject::create("New")->addComponent<Camera>(); }, "New"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(nameOf(Camera::main()), s.main);
        EXPECT_EQ(Camera::main(), walkedMain());
        h.frames(1);
        EXPECT_EQ(nameOf(Camera::main()), s.main) << "a frame later";
    }
}

}  // namespace
