/*
 * Exercises the components that read or write tags: timed events, button actions, scene changes,
 * one-shot activation checks and image looks. The fixture loads a scene holding a store, and tests
 * that load a scene of their own put a TagManager in it when they need one. A test then changes
 * the store, whose refresh pass calls the component, and checks callback counts, object state or
 * the store itself. Waits are stepped in engine seconds, so delays can be compared exactly with
 * the durations set.
 */
#include "core_test_support.h"

#include "core/add_tags.h"
#include "core/change_ui_look.h"
#include "core/one_shot_checks.h"
#include "core/picto_identity.h"
#include "core/scene_tag.h"
#include "core/tag_event.h"
#include "core/xml_refresher.h"
#include "platform/engine/scenes.h"
#include "platform/assets/sprite.h"
#include "platform/ui/image.h"

using coretest::CoreTest;
using coretest::Watcher;
using Kovra::TagEvent;
using Kovra::TagManager;
using Strings = std::vector<std::string>;

namespace {

// A picto as the core sees it: a component with a media number.
class MediaPicto : public engine::Behaviour, public Kovra::PictoIdentity {
public:
    std::int32_t id = -1;
    std::int32_t pictoId() const override { return id; }
};

class TagComponents : public CoreTest {
protected:
    TagComponents() {
        h().loadSceneText(R"(<scene name="Start"><object name="Tags"><TagManager/></object></scene>)");
    }

    // A TagEvent on a new object, counting its callbacks.
    // Built inactive so that the fields are set before its creation step, as
    // the scene reader does.
    TagEvent* makeEvent(const std::string& tags, float duration) {
        auto* o = engine::SceneObject::create("Event");
        o->setActive(false);
        auto* e = o->addComponent<TagEvent>();
        e->tags = tags;
        e->duration = duration;
        // Listeners go on before activation, because the component reports the current state as
        // soon as it is created: an absent tag already counts one removal by the time this
        // function returns.
        connections.push_back(e->OnTagAdded.addListener([this] { ++added; }));
        connections.push_back(e->OnTagRemoved.addListener([this] { ++removed; }));
        o->setActive(true);
        return e;
    }

    int added = 0;
    int removed = 0;
    std::vector<engine::Connection> connections;
};

}  // namespace

// Fields are set before creation the way the scene reader sets them.
TEST_F(TagComponents, TagEventRemovesItsTagsAfterDurationAndRestartsOnEverySet) {
    h().loadSceneText(R"(<scene name="Panel">
      <object name="Tags"><TagManager/></object>
      <object name="Feedback"><TagEvent tags="Feedback" duration="3"/></object>
    </scene>)");
    auto* e = h().find("Feedback")->getComponent<TagEvent>();
    ASSERT_NE(e, nullptr);
    // Attached after the load, so the report made at creation is not counted and both counters
    // start from 0.
    connections.push_back(e->OnTagAdded.addListener([this] { ++added; }));
    connections.push_back(e->OnTagRemoved.addListener([this] { ++removed; }));

    store().AddTag("GameFeedback", "Feedback");
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(e->CR_running);
    h().seconds(2);
    store().AddTag("GameFeedback", "Feedback");  // restarts the delay
    EXPECT_EQ(added, 2);
    // This ends 4.5 s after the first set but 2.5 s after the second: past the first 3 s delay,
    // short of the second. The next 0.6 s brings the second to 3.1 s.
    h().seconds(2.5f);
    EXPECT_TRUE(store().ContainTag("Feedback")) << "the first delay must have been dropped";
    EXPECT_EQ(removed, 0);
    h().seconds(0.6f);
    EXPECT_FALSE(store().ContainTag("Feedback"));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(e->CR_running);
    h().seconds(4);
    EXPECT_EQ(removed, 1);
}

TEST_F(TagComponents, NewTagEventAppliesTheCurrentStateAtOnce) {
    makeEvent("absent", 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(removed, 1);
    makeEvent("FR", 0);
    EXPECT_EQ(added, 1);
    makeEvent("x;langue", 0);  // a key counts as present
    EXPECT_EQ(added, 2);
}

TEST_F(TagComponents, TagEventWithZeroDurationNeverRemoves) {
    // Zero switches the timed removal off; it does not mean removal at once.
    makeEvent("Feedback", 0);
    store().AddTag("GameFeedback", "Feedback");
    h().seconds(10);
    EXPECT_TRUE(store().ContainTag("Feedback"));
}

TEST_F(TagComponents, InactiveTagEventStillRefreshesButStartsNoTimedRemoval) {
    auto* e = makeEvent("Feedback", 1);
    e->object().setActive(false);
    // The component stays registered with the store while its object is inactive, so the callback
    // still comes, but the 1 s removal is not started and the tag outlives the 2 s wait.
    store().AddTag("GameFeedback", "Feedback");
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(e->CR_running);
    h().seconds(2);
    EXPECT_TRUE(store().ContainTag("Feedback"));
}

TEST_F(TagComponents, DeactivatingAbandonsTheTimedRemoval) {
    auto* e = makeEvent("Feedback", 1);
    store().AddTag("GameFeedback", "Feedback");
    h().seconds(0.5f);
    e->object().setActive(false);
    h().seconds(1);
    EXPECT_TRUE(store().ContainTag("Feedback"));
}

TEST_F(TagComponents, AbandonedTimedRemovalIsNoLongerRunning) {
    auto* e = makeEvent("Feedback", 1);
    store().AddTag("GameFeedback", "Feedback");
    ASSERT_TRUE(e->CR_running);
    h().seconds(0.5f);
    e->object().setActive(false);
    EXPECT_FALSE(e->CR_running);
    // Set again while inactive: nothing runs, so nothing is said to wait.
    store().AddTag("GameFeedback", "Feedback");
    EXPECT_FALSE(e->CR_running);
    e->object().setActive(true);
    store().AddTag("GameFeedback", "Feedback");
    EXPECT_TRUE(e->CR_running);
    // Disabling the component alone does not stop its sequences.
    e->setEnabled(false);
    EXPECT_TRUE(e->CR_running);
    // Past the 1 s duration counted from the last set, so the wait ends and removes the tag even
    // with the component disabled.
    h().seconds(1.5f);
    EXPECT_FALSE(e->CR_running);
    EXPECT_FALSE(store().ContainTag("Feedback"));
}

TEST_F(TagComponents, DynamicTagObjectIsOnWhenEitherStringIsPresentAsValueOrKey) {
    auto* e = makeEvent("diapoOpen;GalerieText", 0);
    EXPECT_EQ(removed, 1);
    store().AddTag("GalerieText", "GalerieWithText");
    EXPECT_EQ(added, 1);
    // With the key gone neither string is present, and the key's watchers are the ones this
    // removal refreshes, so the event hears of it.
    store().RemoveTagWithKey("GalerieText");
    EXPECT_EQ(removed, 2);
    store().AddTag("diapoState", "diapoOpen");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(e->refresh_tags(), (Strings{"diapoOpen", "GalerieText"}));
}

TEST_F(TagComponents, AddTagsButtons) {
    Kovra::AddTags buttons;
    // Items split at the semicolon, then at the equals sign; a third piece is ignored, so
    // diapoState gets diapoOpen.
    buttons.AddKeysValues("diapoNum=1;diapoState=diapoOpen=dropped");
    EXPECT_EQ(store().GetTag("diapoNum"), "1");
    EXPECT_EQ(store().GetTag("diapoState"), "diapoOpen");

    buttons.AddKeysValues("a=1;broken");  // one item without "=": nothing applied
    EXPECT_FALSE(store().tagDictionary().ContainsKey("a"));

    struct Step {
        const char* before;  // nullptr: key absent
        bool up;
        const char* after;
    };
    // A value that reads as a whole number, with spaces around it or one leading sign, is counted
    // and written back plain: +2 going down gives 1, and 7 between spaces going up gives 8. Other
    // text, double signs and the empty string stay as they are, and an absent key is not created.
    const Step steps[] = {{"3", true, "4"},    {"0", false, "-1"},       {" 7 ", true, "8"},
                          {"+2", false, "1"},  {nullptr, true, nullptr}, {"abc", true, "abc"},
                          {"", true, ""},      {"+-3", true, "+-3"},     {"-+3", false, "-+3"},
                          {"++3", true, "++3"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.before ? s.before : "(absent)");
        // Erased first so that the row with no key does not find the previous row's result. Values
        // go straight into the map, without the store's add calls.
        store().tagDictionary().erase("n");
        if (s.before) store().tagDictionary().set("n", s.before);
        if (s.up)
            buttons.incrementKeyValue("n");
        else
            buttons.decrementKeyValue("n");
        if (s.after)
            EXPECT_EQ(store().GetTag("n"), s.after);
        else
            EXPECT_FALSE(store().tagDictionary().ContainsKey("n"));
    }

    buttons.Add("TextSelected;GalerieSelected");
    EXPECT_TRUE(store().ContainTag("TextSelected"));
    EXPECT_TRUE(store().ContainTag("GalerieSelected"));
    buttons.removeTag("TextSelected");
    EXPECT_FALSE(store().ContainTag("TextSelected"));
    buttons.removeKey("diapoNum");
    EXPECT_FALSE(store().tagDictionary().ContainsKey("diapoNum"));

    Kovra::RemoveTags remover;
    // One list may mix both kinds: GalerieSelected is held as a value, diapoState is a key.
    remover.Remove("GalerieSelected;diapoState");
    EXPECT_FALSE(store().ContainTag("GalerieSelected"));
    EXPECT_FALSE(store().tagDictionary().ContainsKey("diapoState"));
}

TEST_F(TagComponents, SceneTagLoadsTheSceneNamedByItsKeyButNotAtRegistration) {
    engine::Scenes::addSource("SCENE_PLAN", R"(<scene name="SCENE_PLAN"/>)");
    // Stored before the component exists, so that during the three frames below only its
    // registration could cause a load.
    store().AddTag("scene", "SCENE_PLAN");
    auto* o = engine::SceneObject::create("Router");
    auto* st = o->addComponent<Kovra::SceneTag>();
    st->tags = "scene";
    h().frames(3);
    EXPECT_EQ(engine::Scenes::activeName(), "Start");

    // A value equal to the key with no key set: the name is empty, nothing loads.
    store().RemoveTagWithKey("scene");
    // The value goes under a generated key, so the component's string is matched while GetTag of
    // scene still gives an empty name.
    store().AddTag("scene");
    h().frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "Start");

    store().AddTag("scene", "SCENE_PLAN");
    h().frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "SCENE_PLAN");
}

TEST_F(TagComponents, OneShotChecks) {
    store().AddTag("tuto_seen");
    auto* hidden = engine::SceneObject::create("Hint");
    hidden->addComponent<DesactivateIFtag>()->tagToCheck = "tuto_seen";  // set after creation: no effect
    EXPECT_TRUE(hidden->activeSelf());

    h().loadSceneText(R"(<scene name="Checks">
      <object name="Tags"><TagManager/></object>
      <object name="Seen"><DesactivateIFtag tagToCheck="FR"/></object>
      <object name="NotSeen"><DesactivateIFtag tagToCheck="EN"/></object>
      <object name="NeedsEN"><DesactivateIfNotTag tagToCheck="EN"/></object>
      <object name="NeedsFR"><DesactivateIfNotTag tagToCheck="FR"/></object>
      <object name="Poi6"><ActivateOnPoi/></object>
    </scene>)");
    // Checked before any further frame, so DesactivateIFtag must have acted during the load; the
    // DesactivateIfNotTag results are read after one frame.
    EXPECT_FALSE(h().find("Seen")->activeSelf());
    EXPECT_TRUE(h().find("NotSeen")->activeSelf());
    h().frames(1);
    EXPECT_FALSE(h().find("NeedsEN")->activeSelf());
    EXPECT_TRUE(h().find("NeedsFR")->activeSelf());
    EXPECT_FALSE(h().find("Poi6")->activeSelf());

    // Must be set before the load, since the object's state is read right after it with no frame
    // between.
    Data360Manager::POInum = 6;
    h().loadSceneText(R"(<scene name="Poi"><object name="Poi6"><ActivateOnPoi/></object></scene>)");
    EXPECT_TRUE(h().find("Poi6")->activeSelf());
}

TEST_F(TagComponents, DismissingAHintAsksTheHubForHideTutoAndMarksItSeen) {
    h().loadSceneText(R"(<scene name="Tuto">
      <object name="Tags"><TagManager/></object>
      <object name="Canvas"><Animator/>
        <object name="Hint"><DesactivateIFtag tagToCheck="tuto360_step1"/></object>
      </object>
    </scene>)");
    auto* hub = engine::SceneObject::create("Hub")->addComponent<coretest::FakeUiHub>();
    h().find("Canvas/Hint")->getComponent<DesactivateIFtag>()->AddTag();
    EXPECT_EQ(hub->requests, (Strings{"HideTuto@animator"}));
    EXPECT_TRUE(store().ContainTag("tuto360_step1"));

    engine::destroyNow(&hub->object());  // no hub: the tag is still added
    // Dropped again so that the last check cannot pass on the tag left by the first dismissal.
    store().RemoveTag("tuto360_step1");
    h().find("Canvas/Hint")->getComponent<DesactivateIFtag>()->AddTag();
    EXPECT_TRUE(store().ContainTag("tuto360_step1"));
}

TEST_F(TagComponents, XmlRefresherWalksACopyOfItsList) {
    auto* r = engine::SceneObject::create("Refresher")->addComponent<Kovra::XMLRefresher>();
    EXPECT_EQ(Kovra::XMLRefresher::instance.get(), r);
    Strings journal;
    auto* a = engine::SceneObject::create("A")->addComponent<Watcher>();
    auto* b = engine::SceneObject::create("B")->addComponent<Watcher>();
    a->label = "a";
    b->label = "b";
    a->journal = b->journal = &journal;
    a->onRefresh = [&] {
        // Grows the live list from two entries to three in mid-walk; b is still refreshed once,
        // which shows that the walk uses the list as it was at the start. The size test stops a
        // later call from adding more.
        if (r->xmlToRefresh.size() < 3) r->xmlToRefresh.emplace_back(b);
    };
    r->xmlToRefresh = {a, b};
    r->Refresh();
    EXPECT_EQ(journal, (Strings{"a", "b"}));
    journal.clear();
    // By now b has been put in the list twice, and both entries must be passed over once it is
    // destroyed.
    engine::destroyNow(&b->object());
    r->Refresh();
    EXPECT_EQ(journal, (Strings{"a"}));
}

TEST_F(TagComponents, ChangeUIColorAndSpriteFollowTheMode) {
    h().loadSceneText(R"(<scene name="Look">
      <object name="Tags"><TagManager/></object>
      <object name="Colour"><Image/><ChangeUIColor key="mode" ludiqueColor="1 0 0 1" guideColor="0 0 1 1"/></object>
      <object name="Bare"><ChangeUIColor key="mode"/></object>
      <object name="Picto"><Image/><ChangeUISprite key="mode"/></object>
    </scene>)");
    auto* colour = h().find("Colour")->getComponent<engine::Image>();
    h().frames(1);
    EXPECT_EQ(colour->color, (engine::Color{1, 0, 0, 1}));
    // The store's add call runs the refresh itself, so the colour has changed by the time it
    // returns, with no frame needed.
    store().AddTag("mode", "guide");
    EXPECT_EQ(colour->color, (engine::Color{0, 0, 1, 1}));
    store().AddTag("mode", "other");
    EXPECT_EQ(colour->color, (engine::Color{0, 0, 1, 1}));
    store().AddTag("mode", "ludique");  // "Bare" has no image: nothing happens there

    auto ludique = std::make_shared<engine::Sprite>("ludique", nullptr, engine::Rect{});
    auto guide = std::make_shared<engine::Sprite>("guide", nullptr, engine::Rect{});
    auto visited = std::make_shared<engine::Sprite>("visited", nullptr, engine::Rect{});
    auto* sprite = h().find("Picto")->getComponent<Kovra::ChangeUISprite>();
    sprite->ludiqueSprite = ludique;
    sprite->guideSprite = guide;
    sprite->visitedSprite = visited;
    auto* image = h().find("Picto")->getComponent<engine::Image>();
    store().AddTag("mode", "guide");
    EXPECT_EQ(image->sprite.get(), guide.get());

    // The sprite component finds the picto number on its own object, here 12, so the tag that
    // marks it visited is media_12_visited.
    h().find("Picto")->addComponent<MediaPicto>()->id = 12;
    store().AddTag("media_12_visited");  // alone it does not refresh the sprite
    EXPECT_EQ(image->sprite.get(), guide.get());
    // The refresh for the mode reads the visited tag too, and the visited sprite wins over the
    // ludique one.
    store().AddTag("mode", "ludique");
    EXPECT_EQ(image->sprite.get(), visited.get());
}
