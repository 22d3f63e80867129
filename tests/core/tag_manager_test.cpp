/*
 * Checks how the tag store keeps keyed strings and tells others about changes. A change to the
 * store starts a refresh pass over the registered watchers whose strings match, and most changes
 * also leave a line with the statistics recorder. Watchers made with the journal append their
 * names to it, so a test can compare the order of refreshes as a plain list, while stats holds the
 * records. Both lists grow for the whole test, so set-up changes come before the watchers are
 * made, or the records are cleared after them.
 */
#include "core_test_support.h"

#include "core/data360_manager.h"
#include "platform/engine/scene_object.h"

using coretest::CoreTest;
using coretest::FakeStats;
using coretest::Watcher;
using Kovra::TagManager;
using Strings = std::vector<std::string>;

namespace {

// The constructor body runs after journal and stats are built, so both exist by the time the store
// is made. Every TEST_F below therefore begins with a store that holds its starting tags but has
// not yet run a frame.
class TagStore : public CoreTest {
protected:
    TagStore() { makeStore(); }
    Strings journal;
    FakeStats stats;
};

}  // namespace

// The three starting tags are in place before any frame and leave no record. The device tag comes
// with the first frame, is recorded, and has no key of its own, so it lands under the generated
// key none0.
TEST_F(TagStore, StartsWithInitialTagsAndAddsTheDeviceTagOnItsFirstFrame) {
    EXPECT_EQ(store().tags(), (Strings{"FR", "ludique", "epoque1"}));
    EXPECT_EQ(store().GetTag("langue"), "FR");
    h().frames(1);
    EXPECT_EQ(store().tags(), (Strings{"FR", "ludique", "epoque1", "tablette"}));
    EXPECT_EQ(stats.records(), (Strings{"tablette"}));
    EXPECT_TRUE(store().tagDictionary().ContainsKey("none0"));
}

// The home scene's store sets the mode the visit starts in; a value that is no
// mode is refused with one warning and the playful visit starts.
TEST(TagStoreStartMode, TheHomeSceneSetsTheStartingMode) {
    struct Case {
        const char* attribute;
        const char* mode;
        bool warned;
    };
    // A missing attribute is not an error and gives the playful mode silently. "Guide" differs
    // from "guide" only in its capital and is still refused, so the comparison is case-sensitive.
    const Case cases[] = {{"", "ludique", false},
                          {R"( startMode="guide")", "guide", false},
                          {R"( startMode="ludique")", "ludique", false},
                          {R"( startMode="Guide")", "ludique", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // Each case needs its own harness: a store that is already in charge would make the next
        // scene's store remove itself, and the new startMode would not be seen.
        engine::testing::Harness h;
        registerCoreTypes();
        h.loadSceneText(std::string(R"(<scene name="Home"><object name="Tags"><TagManager)") + c.attribute +
                        "/></object></scene>");
        ASSERT_TRUE(TagManager::instance);
        EXPECT_EQ(TagManager::instance->GetTag("mode"), c.mode);
        EXPECT_EQ(h.logged("startMode 'Guide' is neither"), c.warned);
    }
}

TEST_F(TagStore, HeadsetBuildAddsCasque) {
    // The flag must be set before the new store's first frame, because that is when the device tag
    // is chosen.
    Data360Manager::gearBuild = true;
    auto* second = engine::SceneObject::create("Tags2");
    // The fixture's store has to go before the second is added; otherwise the second would be the
    // surplus one and remove itself.
    engine::destroyNow(&TagManager::instance->object());
    second->addComponent<TagManager>();
    h().frames(1);
    EXPECT_TRUE(store().ContainTag("casque"));
    EXPECT_FALSE(store().ContainTag("tablette"));
}

// Replacing FR by EN under langue gives three strings to match: the key, the old tag and the new
// tag. The watcher of DE and mode matches none of them and stays out of the journal.
TEST_F(TagStore, KeyedAddRefreshesWatchersOfKeyOldAndNewTagAndRecordsFirst) {
    makeWatcher("key", {"langue"}, &journal);
    makeWatcher("old", {"FR"}, &journal);
    makeWatcher("new", {"EN"}, &journal);
    makeWatcher("other", {"DE", "mode"}, &journal);
    Watcher* spy = makeWatcher("spy", {"langue"});
    // The record is made before the refresh pass, which sees the new tag.
    bool recordedBeforeChange = false;
    spy->onRefresh = [&] {
        EXPECT_EQ(store().GetTag("langue"), "EN");
        recordedBeforeChange = stats.records() == Strings{"langue_EN"};
    };

    store().AddTag("langue", "EN");
    EXPECT_EQ(journal, (Strings{"key", "old", "new"}));
    EXPECT_EQ(stats.records(), (Strings{"langue_EN"}));
    EXPECT_TRUE(recordedBeforeChange);
    EXPECT_FALSE(store().ContainTag("FR"));
    EXPECT_EQ(store().GetTag("langue"), "EN");
}

// Setting a key to the value it already has is not short-circuited. Old and new tag are then the
// same string, and its watcher is still refreshed just once.
TEST_F(TagStore, UnchangedKeyedTagStillRefreshesAndRecords) {
    makeWatcher("mode", {"mode"}, &journal);
    makeWatcher("ludique", {"ludique"}, &journal);
    store().AddTag("mode", "ludique");
    EXPECT_EQ(journal, (Strings{"mode", "ludique"}));
    EXPECT_EQ(stats.records(), (Strings{"mode_ludique"}));
}

// A key that did not exist has no old tag, so only the key and the new tag can match. The watcher
// of "siege" also shows that strings are compared whole: being the beginning of "siegeSlide" is
// not enough.
TEST_F(TagStore, NewKeyTakesTheNewTagAsOldTag) {
    makeWatcher("w", {"siege"}, &journal);
    makeWatcher("v", {"firstSiegeItem"}, &journal);
    store().AddTag("siegeSlide", "firstSiegeItem");
    EXPECT_EQ(journal, (Strings{"v"}));
}

TEST_F(TagStore, ComponentIsRefreshedOncePerPassHoweverManyStringsMatch) {
    // One change matches this list four times, through the key, the old tag and EN twice, yet
    // counts as one refresh.
    Watcher* w = makeWatcher("w", {"langue", "FR", "EN", "EN"});
    store().AddTag("langue", "EN");
    EXPECT_EQ(w->refreshes, 1);
    // Registered twice: still one refresh per pass, and two unregistrations
    // are needed to stop it.
    w->watch({"langue"});
    EXPECT_EQ(store().registrationCount(), 2u);
    store().AddTag("langue", "DE");
    EXPECT_EQ(w->refreshes, 2);
    // One call takes away one registration. Both lists contain langue, so the next change reaches
    // the watcher whichever of the two was dropped.
    store().unregisterTagObject(w);
    store().AddTag("langue", "FR");
    EXPECT_EQ(w->refreshes, 3);
    store().unregisterTagObject(w);
    store().AddTag("langue", "EN");
    EXPECT_EQ(w->refreshes, 3);
    store().unregisterTagObject(w);  // absent: no effect
}

// Here the new tag's watcher was registered first, then the key's, then the old tag's. The pass
// keeps that order and does not sort by the kind of match.
TEST_F(TagStore, PassesFollowRegistrationOrder) {
    makeWatcher("c", {"EN"}, &journal);
    makeWatcher("a", {"langue"}, &journal);
    makeWatcher("b", {"FR"}, &journal);
    store().AddTag("langue", "EN");
    EXPECT_EQ(journal, (Strings{"c", "a", "b"}));
    EXPECT_EQ(store().tagObjects().size(), 3u);
}

// The second add finds the value already stored, so there is no new entry, no pass and no step of
// the counter, which stays at 1. The record is written all the same.
TEST_F(TagStore, KeylessAddIsStoredOnceButRecordedEveryTime) {
    makeWatcher("w", {"poi3_visited"}, &journal);
    store().AddTag("poi3_visited");
    store().AddTag("poi3_visited");
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(stats.records(), (Strings{"poi3_visited", "poi3_visited"}));
    EXPECT_EQ(store().GetTag("none0"), "poi3_visited");
    EXPECT_EQ(store().noneKeyInt, 1);
}

// The check for an existing value looks at the values under all keys: FR is held under langue, so
// no none0 entry appears.
TEST_F(TagStore, KeylessAddOfAValueHeldUnderAKeyAddsNothing) {
    makeWatcher("w", {"FR"}, &journal);
    store().AddTag("FR");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(store().tags().size(), 3u);
    EXPECT_EQ(stats.records(), (Strings{"FR"}));
}

// "a" takes none0 and moves the counter to 1. Removing it frees the key but does not turn the
// counter back, so "b" gets none1.
TEST_F(TagStore, GeneratedKeysNeverReuseTheCounter) {
    store().AddTag("a");
    store().RemoveTag("a");
    store().AddTag("b");
    EXPECT_EQ(store().GetTag("none0"), "");
    EXPECT_EQ(store().GetTag("none1"), "b");
}

// With none0 and none2 taken, "a" goes to none1, "b" skips to none3 and "c" gets none4, which
// leaves the counter at 5. Without the skip a generated key would overwrite a caller's entry.
TEST_F(TagStore, GeneratedKeysSkipKeysACallerAlreadyGave) {
    store().AddTag("none0", "mine");
    store().AddTag("none2", "also mine");
    store().AddTag("a");
    store().AddTag("b");
    store().AddTag("c");
    EXPECT_EQ(store().GetTag("none0"), "mine");
    EXPECT_EQ(store().GetTag("none1"), "a");
    EXPECT_EQ(store().GetTag("none2"), "also mine");
    EXPECT_EQ(store().GetTag("none3"), "b");
    EXPECT_EQ(store().GetTag("none4"), "c");
    EXPECT_EQ(store().noneKeyInt, 5);
}

// Two entries hold the value, and both go in a single pass. Only watchers of the value are told;
// the watcher of k1 is not, although its key disappears.
TEST_F(TagStore, RemoveTagRemovesEveryEntryWithTheValueWithoutRecord) {
    store().AddTag("k1", "Feedback");
    store().AddTag("k2", "Feedback");
    store().AddTag("Other");
    stats.clear();
    makeWatcher("value", {"Feedback"}, &journal);
    makeWatcher("key", {"k1"}, &journal);
    store().RemoveTag("Feedback");
    EXPECT_EQ(journal, (Strings{"value"}));
    EXPECT_FALSE(store().tagDictionary().ContainsKey("k1"));
    EXPECT_FALSE(store().tagDictionary().ContainsKey("k2"));
    EXPECT_TRUE(stats.records().empty());
    store().RemoveTag("Feedback");  // absent: no pass
    EXPECT_EQ(journal.size(), 1u);
}

// The mirror image of removal by value: the key is what gets matched and recorded, and the watcher
// of the value that went with it hears nothing.
TEST_F(TagStore, RemoveTagWithKeyRefreshesKeyWatchersOnlyAndRecordsRemoved) {
    store().AddTag("scene", "SCENE_PLAN");
    stats.clear();
    makeWatcher("key", {"scene"}, &journal);
    makeWatcher("value", {"SCENE_PLAN"}, &journal);
    store().RemoveTagWithKey("scene");
    EXPECT_EQ(journal, (Strings{"key"}));
    EXPECT_EQ(stats.records(), (Strings{"REMOVED_scene"}));
    store().RemoveTagWithKey("scene");  // absent: nothing
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(stats.records().size(), 1u);
}

TEST_F(TagStore, RemoveTagsTriesTheValueThenTheKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keyed;
        Strings remove;
        Strings left;
        Strings records;
    };
    // In "both", "b" first removes the entry a=b by its value and then the entry b=c by its key.
    // Only the second step leaves a record, hence the single REMOVED_b.
    const Case cases[] = {
        {"value only", {{"GameFeedback", "Feedback"}}, {"Feedback"}, {"FR", "ludique", "epoque1"}, {}},
        {"key only", {{"siege", "x"}}, {"siege"}, {"FR", "ludique", "epoque1"}, {"REMOVED_siege"}},
        {"both", {{"a", "b"}, {"b", "c"}}, {"b"}, {"FR", "ludique", "epoque1"}, {"REMOVED_b"}},
        {"neither", {}, {"nothing"}, {"FR", "ludique", "epoque1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is refilled directly rather than through AddTag, so the set-up causes no passes
        // or records and each case starts from the same three tags.
        store().tagDictionary().clear();
        store().tagDictionary().set("langue", "FR");
        store().tagDictionary().set("mode", "ludique");
        store().tagDictionary().set("epoque", "epoque1");
        for (auto& [k, v] : c.keyed) store().tagDictionary().set(k, v);
        stats.clear();
        store().RemoveTags(c.remove);
        EXPECT_EQ(store().tags(), c.left);
        EXPECT_EQ(stats.records(), c.records);
    }
}

TEST_F(TagStore, GetTagOfAbsentKeyIsEmpty) { EXPECT_EQ(store().GetTag("nope"), ""); }

TEST_F(TagStore, AddTagsAppliesInListOrder) {
    makeWatcher("w", {"diapoNum"}, &journal);
    Watcher* order = makeWatcher("order", {"diapoNum"});
    order->onRefresh = [&] { journal.push_back("state=" + store().GetTag("diapoState")); };
    // Each pair is stored and announced before the next is looked at, so during the pass for
    // diapoNum the tag diapoState is still empty.
    store().AddTags(
        std::vector<std::pair<std::string, std::string>>{{"diapoNum", "1"}, {"diapoState", "diapoOpen"}});
    EXPECT_EQ(journal, (Strings{"w", "state="}));
    store().AddTags(Strings{"x", "y", "x"});
    EXPECT_EQ(store().GetTag("none0"), "x");
    EXPECT_EQ(store().GetTag("none1"), "y");
}

// The watcher made during the first pass has to wait for the next one, and the one destroyed
// during it is left out although it was registered when the pass began.
TEST_F(TagStore, PassWalksTheListAsItWasWhenItStarted) {
    Watcher* created = nullptr;
    Watcher* victim = nullptr;
    Watcher* first = makeWatcher("first", {"EN"}, &journal);
    victim = makeWatcher("victim", {"EN"}, &journal);
    makeWatcher("last", {"EN"}, &journal);
    first->onRefresh = [&] {
        if (!created) created = makeWatcher("created", {"EN"}, &journal);
        // Destroyed at once: the pass must skip it without touching it.
        if (victim) {
            engine::destroyNow(&victim->object());
            victim = nullptr;
        }
    };
    store().AddTag("EN");
    EXPECT_EQ(journal, (Strings{"first", "last"}));
    journal.clear();
    store().RemoveTag("EN");
    EXPECT_EQ(journal, (Strings{"first", "last", "created"}));
}

// The order of the records shows that a keyless add records after its pass: "go" began first but
// is written after "nested". A keyed add does it the other way round.
TEST_F(TagStore, NestedChangeRunsItsWholePassBeforeTheOuterOneGoesOn) {
    Watcher* a = makeWatcher("a", {"go"}, &journal);
    makeWatcher("inner", {"nested"}, &journal);
    makeWatcher("b", {"go"}, &journal);
    a->onRefresh = [&] {
        journal.push_back("a:set");
        store().AddTag("nested");
    };
    store().AddTag("go");
    EXPECT_EQ(journal, (Strings{"a", "a:set", "inner", "b"}));
    EXPECT_EQ(stats.records(), (Strings{"nested", "go"}));
}

TEST_F(TagStore, DestroyedComponentsUnregister) {
    Watcher* w = makeWatcher("w", {"EN"});
    EXPECT_EQ(store().registrationCount(), 1u);
    engine::destroy(&w->object());
    h().frames(1);
    EXPECT_EQ(store().registrationCount(), 0u);
}

TEST_F(TagStore, SecondStoreRemovesItselfAndFirstStaysInCharge) {
    TagManager* first = TagManager::instance.get();
    // The language is changed first so that a takeover would show: a fresh store would answer FR.
    first->AddTag("langue", "EN");
    engine::Ref<TagManager> copy(makeStore("Copy"));
    EXPECT_EQ(TagManager::instance.get(), first);
    h().frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(store().GetTag("langue"), "EN");
}

// A null map is turned down with false and the current tags stay. A given map replaces them all,
// with nothing merged.
TEST_F(TagStore, ReplacingTheMapRefusesAMissingOne) {
    EXPECT_FALSE(store().setTagDictionary(nullptr));
    EXPECT_EQ(store().GetTag("langue"), "FR");
    Kovra::TagDictionary map;
    map.set("a", "b");
    EXPECT_TRUE(store().setTagDictionary(&map));
    EXPECT_EQ(store().tags(), (Strings{"b"}));
}

// Both changes must still reach the watcher when there is no recorder to write to: one refresh for
// the add and one for the removal.
TEST_F(TagStore, WithoutRecorderTagOperationsStillComplete) {
    engine::destroyNow(&stats.recorder->object());
    ASSERT_FALSE(StatsManager::instance);
    makeWatcher("w", {"langue"}, &journal);
    store().AddTag("langue", "EN");
    store().RemoveTagWithKey("langue");
    EXPECT_EQ(journal.size(), 2u);
}
