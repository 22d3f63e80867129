// What every game shares: the feedback text looked up by name in the current
// game document with the visit's tags, and the score flags that the first score
// manager keeps across scenes and paints on the score panel's markers, with
// the count of the solved ones in the panel's score label.
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "games/game_manager.h"
#include "games/register_games_types.h"
#include "games/score_manager.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kovra::TagManager;

// References name an object by its id and then a component on it. There are five flags but only
// two markers, for flags 2 and 4, and the score label counts against the markers.
const char* kScene = R"(
<scene name="Pano360">
  <object name="Managers"><TagManager/></object>
  <object name="Games"><GameManager feedBackText="#feedback/RichText"/><ConsigneJeu/><PoiGame/></object>
  <object name="Feedback" id="feedback"><RichText/></object>
  <object name="Score">
    <ScoreManager flagCount="5" scoreText="#points/Text">
      <imageTarget><item>#m2/ScoreTarget</item><item>#m4/ScoreTarget</item></imageTarget>
    </ScoreManager>
  </object>
  <object name="M2" id="m2"><Image/><ScoreTarget id="2"/></object>
  <object name="M4" id="m4"><Image/><ScoreTarget id="4"/></object>
  <object name="Points" id="points"><Text text=""/></object>
</scene>)";

// The harness is made in SetUp and released in TearDown, so each test loads the scene into a fresh
// engine. One frame is run before the tests use the managers' instances.
class GameFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerGamesTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        harness_->frames(1);
    }
    void TearDown() override { harness_.reset(); }
    std::unique_ptr<engine::testing::Harness> harness_;
};

TEST_F(GameFeedback, TheFirstTextTheTagsSelectIsShownAndAMissingOneChangesNothing) {
    // The French text stands first in the document, so the language has to change before the
    // lookup; otherwise the English one could not show that the tags decide.
    TagManager::instance->AddTag("langue", "EN");
    GameManager* games = GameManager::instance.get();
    ASSERT_NE(games, nullptr);
    games->gameXml = Kovra::XElement::root(
        Kovra::XMLfunctions::parseDocument("<erreurs><rate tags=\"FR\">Non, cherchez encore.</rate><rate "
                                           "tags=\"EN\">No, [b]look again[/b].</rate>"
                                           "<vide></vide></erreurs>",
                                           "POI1/jeu.xml"));
    games->showFeedback("rate");
    auto* label = harness_->find("Feedback")->getComponent<engine::RichText>();
    EXPECT_EQ(label->text, "No, [b]look again[/b].");
    // Showing a text also sets the GameFeedback tag, through which others can learn that the panel
    // is in use.
    EXPECT_EQ(TagManager::instance->tagDictionary()["GameFeedback"], "Feedback");

    // The tag is taken away first, so that its absence at the end proves the failed lookups did
    // not set it again.
    TagManager::instance->RemoveTagWithKey("GameFeedback");
    // One name has no element at all and the other has an element without text. Both end in the
    // same message and leave the label alone.
    for (const char* name : {"absent", "vide"}) {
        games->showFeedback(name);
        EXPECT_TRUE(harness_->logged(std::string("feedbackText not found or empty with name ") + name));
    }
    EXPECT_EQ(label->text, "No, [b]look again[/b].") << "the panel is left as it was";
    EXPECT_FALSE(TagManager::instance->tagDictionary().ContainsKey("GameFeedback"));
}

TEST_F(GameFeedback, TheFlagsSurviveASceneChangeWhereASecondScoreManagerGoes) {
    ScoreManager* score = ScoreManager::instance.get();
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->isGameDone.size(), 5u);
    // With five flags the valid numbers are 0 to 4, so 4 is the last one. Flag 7 is only reported;
    // it neither grows the list nor marks anything.
    score->setGameDone(4);
    score->setGameDone(7);
    EXPECT_TRUE(harness_->logged("the score has no flag 7"));

    // A one-pixel sprite is enough, because the checks compare which sprite a marker holds and not
    // how it looks.
    auto green = std::make_shared<engine::Sprite>("green", std::make_shared<engine::Texture>("green", 1, 1),
                                                  engine::Rect{0, 0, 1, 1});
    score->greenScore = engine::AssetRef<engine::Sprite>(green);
    score->updateScore();
    EXPECT_FALSE(harness_->find("M2")->getComponent<engine::Image>()->sprite)
        << "an unsolved flag keeps its picture";
    EXPECT_EQ(harness_->find("M4")->getComponent<engine::Image>()->sprite.get(), green.get());
    EXPECT_EQ(harness_->find("Points")->getComponent<engine::Text>()->text, "1 / 2")
        << "one of the panel's two markers solved";

    // Loading the same scene again brings in a second score manager with markers and a label of
    // its own. It has to go, while the first keeps its flags.
    ASSERT_TRUE(harness_->loadSceneText(kScene));
    harness_->frames(2);
    EXPECT_EQ(ScoreManager::instance.get(), score) << "the first one lives on";
    EXPECT_TRUE(ScoreManager::instance->isGameDone[4]);
    EXPECT_EQ(engine::SceneObject::findObjectsOfType<ScoreManager>(true).size(), 1u)
        << "the later scene's manager is destroyed";
    ScoreManager::instance->greenScore = engine::AssetRef<engine::Sprite>(green);
    ScoreManager::instance->updateScore();
    // The marker found here belongs to the scene just loaded. The surviving manager must therefore
    // paint the new scene's markers, not the ones it was first given.
    EXPECT_EQ(harness_->find("M4")->getComponent<engine::Image>()->sprite.get(), green.get())
        << "the panel of the scene entered again shows the flag";
    EXPECT_EQ(harness_->find("Points")->getComponent<engine::Text>()->text, "1 / 2")
        << "and its own score label the count";
}

}  // namespace
