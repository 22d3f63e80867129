// The spot-the-differences game: the picture's scale to the screen, the walk
// over the overlays in hierarchy order (the failure text once for each one
// before the hit), the hit test on the overlay's alpha, the unlock tag and the
// success that waits for the feedback panel to close.
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "games/game_manager.h"
#include "games/mistakes_game.h"
#include "games/register_games_types.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kovra::TagManager;

// A 1920 x 1080 screen over a 960 x 540-texel picture: two pixels a texel.
constexpr int kW = 960;
// At two pixels a texel, an odd pixel coordinate falls in the middle of a texel: 2 x 50 + 1 = 101
// belongs to texel 50.
constexpr int kH = 540;

// The three overlays fill the panel and start inactive, so an active one means a difference that
// was found. Their images have no sprite here; the fixture adds them.
const char* kScene = R"(
<scene name="Pano360">
  <object name="Managers"><TagManager/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Games"><GameManager feedBackText="#feedback/RichText"/></object>
  <object name="Feedback" id="feedback"><RichText/></object>
  <object name="Canvas"><Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform/><GraphicRaycaster/>
    <object name="Panel"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Animator/>
      <object name="Mistakes" id="game"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Image/>
        <MistakesGame image="#game/Image" mistakeToFound="3" failedMessage="rate" consigne="#hint/Text"/>
        <object name="A" active="false"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Image/>
          <Mistake onDiscoverText="a"/></object>
        <object name="B" active="false"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Image/>
          <Mistake onDiscoverText="b"/></object>
        <object name="C" active="false"><RectTransform anchorMin="0 0" anchorMax="1 1"/><Image/>
          <Mistake onDiscoverText="c"/></object>
      </object>
      <object name="Hint" id="hint"><RectTransform/><Text text="Trouvez les trois différences"/></object>
    </object>
  </object>
</scene>)";

// Texel (x, y) of overlay `name` with alpha `alpha`, every other one clear.
std::shared_ptr<engine::Sprite> overlay(const std::string& name,
                                        const std::vector<std::pair<int, int>>& texels, std::uint8_t alpha,
                                        std::uint8_t background = 0) {
    // Four bytes a texel with alpha last, at (y x 960 + x) x 4 + 3. For texel (50, 25) that is
    // 24050 x 4 + 3 = 96203. The colour bytes stay 0, as only alpha matters to the hit test.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4, 0);
    // The background goes in first; filled in afterwards, it would wipe out the chosen texels.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = background;
    for (auto [x, y] : texels) px[(static_cast<std::size_t>(y) * kW + x) * 4 + 3] = alpha;
    auto texture = std::make_shared<engine::Texture>(name, kW, kH, std::move(px));
    return std::make_shared<engine::Sprite>(name, texture, engine::Rect{0, 0, kW, kH},
                                            engine::Vec2{0.5f, 0.5f}, 100.0f);
}

// Builds the pictures in memory, so each tap's texel and its alpha on every overlay are known
// exactly.
class Mistakes : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<engine::testing::Harness>();
        registerGamesTypes();
        ASSERT_TRUE(harness_->loadSceneText(kScene));
        // Texel (50, 25) is on C only; texel (300, 300) is on A and B; texel
        // (600, 100) is on B's half-transparent edge.
        setSprite("Canvas/Panel/Mistakes", overlay("scene", {}, 255, 255));
        setSprite("Canvas/Panel/Mistakes/A", overlay("a", {{300, 300}}, 255));
        setSprite("Canvas/Panel/Mistakes/B", overlay("b", {{300, 300}, {600, 100}}, 255));
        // overlay() gives all its texels one alpha, so B's second texel is lowered afterwards to
        // 1/255, the smallest step above zero.
        harness_->find("Canvas/Panel/Mistakes/B")
            ->getComponent<engine::Image>()
            ->sprite->texture()
            ->setPixel(600, 100, engine::Color{0, 0, 0, 1.0f / 255});
        setSprite("Canvas/Panel/Mistakes/C", overlay("c", {{50, 25}}, 255));
        // There is no text for rate, so each failure shows up as a log line that failures() can
        // count.
        GameManager::instance->gameXml = Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
            "<erreurs><a>La porte</a><b>Le toit</b><c>La tour</c></erreurs>", "POI4/erreurs.xml"));
        // Runs only after the pictures and texts are in place, so the game's first frame already
        // meets them.
        harness_->frames(1);
        game_ = harness_->find("Canvas/Panel/Mistakes")->getComponent<MistakesGame>();
        ASSERT_NE(game_, nullptr);
    }
    void TearDown() override { harness_.reset(); }

    // Also reaches the inactive overlays, since the lookup by path finds objects that are switched
    // off.
    void setSprite(const std::string& path, const std::shared_ptr<engine::Sprite>& sprite) {
        harness_->find(path)->getComponent<engine::Image>()->sprite =
            engine::AssetRef<engine::Sprite>(sprite);
    }
    bool shown(const char* name) const {
        return harness_->find(std::string("Canvas/Panel/Mistakes/") + name)->activeSelf();
    }
    std::string feedback() const {
        return harness_->find("Feedback")->getComponent<engine::RichText>()->text;
    }
    int failures() const { return harness_->countLogged("feedbackText not found or empty with name rate"); }

    std::unique_ptr<engine::testing::Harness> harness_;
    MistakesGame* game_ = nullptr;
};

// Taps a new difference, the same one again and then an empty spot. The failure count tells how
// far the walk over the overlays went each time.
TEST_F(Mistakes, ATapTestsTheTexelUnderItOfEveryOverlayInTurn) {
    // 1920 / 960 and 1080 / 540 both give 2.
    EXPECT_FLOAT_EQ(game_->xScale, 2);
    EXPECT_FLOAT_EQ(game_->yScale, 2);

    harness_->tap(engine::Vec2{101, 51});  // texel (50, 25): only C
    EXPECT_EQ(failures(), 2) << "the failure text once for A and once for B";
    EXPECT_EQ(feedback(), "La tour") << "the difference's text is the one that stays";
    EXPECT_TRUE(shown("C"));
    EXPECT_FALSE(shown("A"));
    EXPECT_FALSE(shown("B"));
    EXPECT_EQ(game_->mistakeToFound, 2);
    EXPECT_TRUE(harness_->logged("mistake to found 2"));
    EXPECT_FALSE(harness_->find("Canvas/Panel/Hint")->activeSelf())
        << "the instruction goes at the first tap";

    harness_->clearLog();
    // A and B fail again before C is reached, hence 2. C still ends the walk although it is
    // already found, but the remaining count does not go down.
    harness_->tap(engine::Vec2{101, 51});  // C again
    EXPECT_EQ(failures(), 2);
    EXPECT_EQ(game_->mistakeToFound, 2) << "a found difference counts once";
    EXPECT_FALSE(harness_->logged("mistake to found"));

    harness_->clearLog();
    // Texel (0, 0) is clear on all three overlays, so the walk runs to its end with three
    // failures.
    harness_->tap(engine::Vec2{1, 1});  // beside every difference
    EXPECT_EQ(failures(), 3);
    EXPECT_EQ(game_->mistakeToFound, 2);
}

// Finds the three differences one by one, in an order that covers shared texels, the faintest
// alpha and the end of the game.
TEST_F(Mistakes, AnyAlphaAboveZeroIsAFindAndTheLastOneUnlocksThePoiThenWaitsForTheFeedback) {
    // 601 / 2 = 300.5 gives texel 300 both ways. A and B are both opaque there, and the first hit
    // ends the walk.
    harness_->tap(engine::Vec2{601, 601});  // texel (300, 300): A first, B is not reached
    EXPECT_TRUE(shown("A"));
    EXPECT_FALSE(shown("B"));
    EXPECT_EQ(feedback(), "La porte");

    // 1201 / 2 gives 600 and 201 / 2 gives 100. A is clear at that texel, so the walk goes on to
    // B, where 1/255 is enough.
    harness_->tap(engine::Vec2{1201, 201});  // texel (600, 100): B's edge, alpha 1/255
    EXPECT_TRUE(shown("B"));
    EXPECT_EQ(feedback(), "Le toit");
    EXPECT_EQ(game_->mistakeToFound, 1);
    EXPECT_FALSE(TagManager::instance->ContainTag("poi4unlocked"));

    // The count falls from 1 to 0. The tag is added straight away, while the animation still has
    // to wait.
    harness_->tap(engine::Vec2{101, 51});
    EXPECT_EQ(game_->mistakeToFound, 0);
    EXPECT_TRUE(TagManager::instance->ContainTag("poi4unlocked")) << "at once";
    auto* animator = harness_->find("Canvas/Panel")->getComponent<engine::Animator>();
    harness_->frames(5);
    EXPECT_FALSE(animator->hasFired("ShowSuccess")) << "the feedback panel is still open";
    // Stands for the player closing the panel, which lets the pending success fire.
    TagManager::instance->RemoveTagWithKey("GameFeedback");
    harness_->frames(2);
    EXPECT_TRUE(animator->hasFired("ShowSuccess"));
}

// While the consigneJeu tag is set a tap is ignored altogether: no find, no failure text, and the
// hint is not hidden.
TEST_F(Mistakes, TapsWaitWhileTheInstructionsAreShown) {
    TagManager::instance->AddTag("consigneJeu", "ShowConsigneJeux");
    harness_->tap(engine::Vec2{101, 51});
    EXPECT_FALSE(shown("C"));
    EXPECT_EQ(failures(), 0);
    EXPECT_TRUE(harness_->find("Canvas/Panel/Hint")->activeSelf()) << "the instruction label stays";

    // The same tap as before now counts, so the tag alone was holding it back.
    TagManager::instance->RemoveTagWithKey("consigneJeu");
    harness_->tap(engine::Vec2{101, 51});
    EXPECT_TRUE(shown("C"));
}

TEST_F(Mistakes, AnOverlayWithoutAlphaIsReportedOnceAndTheGamePlays) {
    // Loads the scene afresh, because the fixture's game has already started with proper overlays.
    ASSERT_TRUE(harness_->loadSceneText(kScene));
    setSprite("Canvas/Panel/Mistakes", overlay("scene", {}, 255, 255));
    setSprite("Canvas/Panel/Mistakes/A", overlay("opaque.jpg", {}, 255, 255));  // decoded without alpha
    setSprite("Canvas/Panel/Mistakes/B", overlay("b", {{300, 300}}, 255));
    setSprite("Canvas/Panel/Mistakes/C", overlay("c", {{50, 25}}, 255));
    GameManager::instance->gameXml = Kovra::XElement::root(
        Kovra::XMLfunctions::parseDocument("<erreurs><a>A</a><c>La tour</c></erreurs>", "POI4/erreurs.xml"));
    // Lets the new game start with the opaque overlay in place, so that the check of the pictures
    // runs.
    harness_->frames(2);
    EXPECT_EQ(harness_->countLogged("(opaque.jpg) has no transparent texel"), 1);
    // Searching without the file name counts the reports for all pictures. The main picture is
    // opaque too, but it is not an overlay and draws no report.
    EXPECT_EQ(harness_->countLogged("has no transparent texel"), 1) << "only the faulty overlay";
    auto* game = harness_->find("Canvas/Panel/Mistakes")->getComponent<MistakesGame>();
    // Aimed at C's texel, but A comes first in the walk and is opaque everywhere, so A is found
    // and the count goes from 3 to 2.
    harness_->tap(engine::Vec2{101, 51});
    EXPECT_TRUE(harness_->find("Canvas/Panel/Mistakes/A")->activeSelf())
        << "the opaque overlay takes every tap";
    EXPECT_EQ(game->mistakeToFound, 2);
}

}  // namespace
