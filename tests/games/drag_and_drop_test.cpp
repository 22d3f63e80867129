// The drag-and-drop game: layers played in ascending order (layer -1 at any
// time), a drop walks the elements under the finger front-most first, the last
// placed item unlocks its points of interest and the success waits for the
// feedback panel; set-up faults are one line each and the rest plays.
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "games/drag_and_drop.h"
#include "games/game_manager.h"
#include "games/register_games_types.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kovra::TagManager;

// Zones on the top row, items below them; a decoration lies over zone 4.
const char* kScene = R"(
<scene name="Pano360">
  <object name="Managers"><TagManager/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Games"><GameManager feedBackText="#feedback/RichText"/></object>
  <object name="Feedback" id="feedback"><RichText/></object>
  <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform/><GraphicRaycaster/>
    <object name="Game2"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Animator/>
      <DragAndDropGameManager id="2"><poiToUnlock><item>5</item><item>6</item></poiToUnlock></DragAndDropGameManager>
      <object name="Z1"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="200 700" sizeDelta="100 100"/><Image/><DropZone dropZoneId="1"/></object>
      <object name="Z2"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="400 700" sizeDelta="100 100"/><Image/><DropZone dropZoneId="2"/></object>
      <object name="Z3"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="600 700" sizeDelta="100 100"/><Image/><DropZone dropZoneId="3"/></object>
      <object name="Z4"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="800 700" sizeDelta="100 100"/><Image/><DropZone dropZoneId="4"/></object>
      <object name="Orphan"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1500 700" sizeDelta="100 100"/><Image/><DropZone dropZoneId="9"/></object>
      <object name="WallsDone" id="wallsDone"><RectTransform/><Image/></object>
      <object name="Wall1"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="200 200" sizeDelta="80 80"/><Image/>
        <DragAndDropGameItem layer="1" validDropZone="1" sucessMessage="ok" failedMessage="rate">
          <partToActive><item>#wallsDone</item></partToActive></DragAndDropGameItem></object>
      <object name="Wall2"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="400 200" sizeDelta="80 80"/><Image/>
        <DragAndDropGameItem layer="1" validDropZone="2" sucessMessage="ok" failedMessage="rate"/></object>
      <object name="Roof"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="600 200" sizeDelta="80 80"/><Image/>
        <DragAndDropGameItem layer="2" validDropZone="3" sucessMessage="ok" failedMessage="rate"/></object>
      <object name="Free"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="800 200" sizeDelta="80 80"/><Image/>
        <DragAndDropGameItem validDropZone="4" sucessMessage="libre" failedMessage="rate"/></object>
      <object name="Lost"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="1000 200" sizeDelta="80 80"/><Image/>
        <DragAndDropGameItem layer="0" validDropZone="1" failedMessage="rate"/></object>
      <object name="Decoration"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="800 700" sizeDelta="60 60"/><Image/></object>
    </object>
  </object>
</scene>)";

// Loads the scene with a game document that has texts for ok and libre but none for rate. Each
// failure therefore leaves a "not found" line in the log, and failures() counts those lines.
class DragAndDrop : public ::testing::Test {
protected:
    // The types are registered before the scene is loaded, since its text names them.
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerGamesTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        // Set before the first frames, so the game starts with this document as the current one.
        GameManager::instance->gameXml = Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
            "<DragAndDrop><id>2</id><ok>Bien placé</ok><libre>Le drapeau</libre></DragAndDrop>",
            "POI2/jeu.xml"));
        harness_->frames(2);
        game_ = harness_->find("Canvas/Game2")->getComponent<DragAndDropGameManager>();
        ASSERT_NE(game_, nullptr);
    }
    // Takes the scene down before the next test builds its own harness.
    void TearDown() override { harness_.reset(); }

    DragAndDropGameItem* item(const char* name) const {
        return harness_->find(std::string("Canvas/Game2/") + name)->getComponent<DragAndDropGameItem>();
    }
    // The canvas is an overlay, so a transform's position can be used directly as a pointer
    // position for a drag.
    engine::Vec2 at(const char* name) const {
        const engine::Vec3 p = harness_->find(std::string("Canvas/Game2/") + name)->transform().position();
        return {p.x, p.y};
    }
    // Starts from where the item is now, so an item that was sent back or left elsewhere can be
    // dragged again.
    void drop(const char* name, engine::Vec2 to) { harness_->drag(at(name), to, 0.3f); }
    // A running total since the log was last cleared, not the failures of the last drop.
    int failures() const { return harness_->countLogged("feedbackText not found or empty with name rate"); }

    std::unique_ptr<engine::testing::Harness> harness_;
    DragAndDropGameManager* game_ = nullptr;
};

// Follows the current layer through 1, 2 and none. The walls share layer 1, so the roof must be
// refused until both are placed.
TEST_F(DragAndDrop, LayersArePlayedInAscendingOrderAndLayerMinusOneAtAnyTime) {
    // Lost has the lower layer 0 but does not count, or the game would begin on a layer that never
    // opens.
    ASSERT_EQ(game_->currentLayer(), 1);
    // Kept before the drag, to compare with the position after the item is sent back.
    const engine::Vec2 roofStart = at("Roof");

    drop("Roof", {600, 700});  // its own zone, out of order
    EXPECT_FALSE(item("Roof")->isPlaced);
    EXPECT_EQ(at("Roof").x, roofStart.x) << "back to its start";
    EXPECT_EQ(at("Roof").y, roofStart.y);
    EXPECT_EQ(failures(), 1) << "only for the item itself under the finger: the zone sends it back silently";

    EXPECT_FALSE(harness_->find("Canvas/Game2/WallsDone")->activeSelf()) << "hidden until placed";
    // The placed item disappears and the part it names in partToActive takes its place.
    drop("Wall1", {200, 700});
    EXPECT_TRUE(item("Wall1")->isPlaced);
    EXPECT_FALSE(harness_->find("Canvas/Game2/Wall1")->activeSelf());
    EXPECT_TRUE(harness_->find("Canvas/Game2/WallsDone")->activeSelf());
    // Wall2 is still out, so layer 1 stays open after the first wall.
    EXPECT_EQ(game_->currentLayer(), 1);
    EXPECT_TRUE(harness_->logged("continue pour terminer le jeu !!"));

    drop("Wall2", {400, 700});
    EXPECT_EQ(game_->currentLayer(), 2);
    drop("Roof", {600, 700});
    EXPECT_TRUE(item("Roof")->isPlaced);
    // With the roof placed no numbered layer is left, and the layer becomes an empty optional.
    // That alone does not end the game: Free, on layer -1, is still to be placed.
    EXPECT_FALSE(game_->currentLayer().has_value());
    EXPECT_FALSE(game_->isGameDone()) << "the layer -1 item is still out";
    EXPECT_FALSE(TagManager::instance->ContainTag("poi5unlocked"));
}

// Finishing runs in two stages: the tags are added as soon as the last item is placed, while the
// animation waits until the feedback panel is closed.
TEST_F(DragAndDrop, TheLastItemUnlocksItsPoisInOrderAndTheSuccessWaitsForTheFeedback) {
    // The free item may go first; the others follow in order.
    harness_->clearLog();
    // The decoration has no drop zone, so it counts as a failure but does not stop the walk, which
    // goes on to zone 4 beneath it.
    drop("Free", {800, 700});  // under the finger: the item, the decoration, then zone 4
    EXPECT_EQ(failures(), 2) << "the failure text for the item and the decoration";
    EXPECT_TRUE(item("Free")->isPlaced);
    // The item's success message names an element of the game document, and the label shows that
    // element's text.
    EXPECT_EQ(harness_->find("Feedback")->getComponent<engine::RichText>()->text, "Le drapeau");

    drop("Wall1", {200, 700});
    drop("Wall2", {400, 700});
    drop("Roof", {600, 700});
    ASSERT_TRUE(game_->isGameDone());
    EXPECT_TRUE(TagManager::instance->ContainTag("poi5unlocked"));
    EXPECT_TRUE(TagManager::instance->ContainTag("poi6unlocked"));
    const auto& log = harness_->log();
    // Gives the position of the first log line containing the text, or -1 if there is none, so the
    // order of events can be compared by line.
    auto index = [&](const std::string& text) {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].text.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    // The unlock tags follow the order of poiToUnlock, 5 before 6, between the start of the
    // success and the congratulations.
    EXPECT_LT(index("showing success"), index("adding tag poi5unlocked"));
    EXPECT_LT(index("adding tag poi5unlocked"), index("adding tag poi6unlocked"));
    EXPECT_LT(index("adding tag poi6unlocked"), index("Félicitations !!"));

    auto* animator = harness_->find("Canvas/Game2")->getComponent<engine::Animator>();
    // Several frames pass with the GameFeedback tag still set, and the trigger must not fire in
    // any of them.
    harness_->frames(3);
    EXPECT_FALSE(animator->hasFired("ShowSuccess")) << "the feedback panel is open";
    // Removing the tag is how the closing of the panel is signalled; the waiting success then goes
    // on within two frames.
    TagManager::instance->RemoveTagWithKey("GameFeedback");
    harness_->frames(2);
    EXPECT_TRUE(animator->hasFired("ShowSuccess"));
}

// Wall1 fits zone 1 only and its layer is open, so here the refusal comes from the place and not
// from the order.
TEST_F(DragAndDrop, AWrongZoneOrNothingSendsTheItemBackOrLeavesItWhereItWasLetGo) {
    const engine::Vec2 start = at("Wall1");
    drop("Wall1", {400, 700});  // zone 2
    EXPECT_FALSE(item("Wall1")->isPlaced);
    EXPECT_EQ(at("Wall1").x, start.x);
    // The wrong zone adds its own failure text here, unlike a zone that refuses an item because
    // its layer is not open yet.
    EXPECT_EQ(failures(), 2) << "the item itself and the wrong zone";

    drop("Wall1", {1200, 900});  // over nothing but the item itself
    EXPECT_EQ(at("Wall1").x, start.x);
    // Only the state is checked after this drop, not where the item ends up.
    drop("Wall1", {1200, 500});
    EXPECT_FALSE(item("Wall1")->isPlaced);
}

// The scene holds two faults on purpose: an item on layer 0 and a zone that no item names.
TEST_F(DragAndDrop, SetUpFaultsAreOneLineEachAndTheRestPlays) {
    EXPECT_EQ(harness_->countLogged("the item 'Lost' has layer 0, which never opens"), 1);
    EXPECT_EQ(harness_->countLogged("the drop zone 'Orphan' (9) is named by no item"), 1);
    // Both messages above share this prefix, so a total of 2 rules out any further complaint about
    // the game.
    EXPECT_EQ(harness_->countLogged("drag-and-drop game 2: "), 2) << "nothing else";
    // The order matters: Free may go at any time, but both walls must come before the roof.
    for (const char* name : {"Free", "Wall1", "Wall2", "Roof"}) {
        const engine::Vec2 from = at(name);
        // Picks the zone from the item's name: F gives zone 4 and R zone 3; for the walls the
        // fifth character decides, so Wall1 gives zone 1 and Wall2 zone 2.
        const std::string zone = std::string("Canvas/Game2/Z") + (name[0] == 'F'   ? "4"
                                                                  : name[0] == 'R' ? "3"
                                                                  : name[4] == '1' ? "1"
                                                                                   : "2");
        const engine::Vec3 p = harness_->find(zone)->transform().position();
        harness_->drag(from, {p.x, p.y}, 0.3f);
    }
    EXPECT_TRUE(game_->isGameDone()) << "the item that can never be placed is left out";
    EXPECT_TRUE(TagManager::instance->ContainTag("poi6unlocked"));
}

// With no path the document set by the fixture is kept; with a path that cannot be read, the game
// reports it and keeps that document too.
TEST_F(DragAndDrop, AGamePathMakesItsDocumentCurrentAndNoneKeepsThePictosOne) {
    EXPECT_EQ(GameManager::instance->gameXml.name(), "DragAndDrop")
        << "no gamePath: the picto's document stays";
    game_->gamePath = "jeux/absent.xml";
    // Runs the set-up again by hand, because the path was changed after the first frames.
    game_->init();
    EXPECT_TRUE(harness_->logged("games: the drag-and-drop game 2 cannot read jeux/absent.xml"));
    EXPECT_EQ(GameManager::instance->gameXml.name(), "DragAndDrop");
}

}  // namespace
