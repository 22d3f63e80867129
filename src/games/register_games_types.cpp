#include "games/register_games_types.h"

#include "games/answer.h"
#include "games/drag_and_drop.h"
#include "games/drag_event.h"
#include "games/game_manager.h"
#include "games/mistakes_game.h"
#include "games/quizz_manager.h"
#include "games/quizz_number.h"
#include "games/score_manager.h"
#include "media/on_click_functions.h"
#include "media/register_media_types.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerGamesTypes() {
    registerMediaTypes();
    if (engine::Registry::find("GameManager")) return;

    // Feedback and score.
    GameManager::bind();
    ConsigneJeu::bind();
    PoiGame::bind();
    ScoreTarget::bind();
    ScoreManager::bind();
    OnClickFunctions::updateScore = [] {
        if (ScoreManager* score = ScoreManager::instance.get()) score->updateScore();
    };

    // Quiz and number lock.
    QuizzManager::bind();
    Answer::bind();
    QuizzNumber::bind();
    QuizzNumberSelection::bind();
    OnClickFunctions::quizAnswerPictures = [] {
        QuizzManager* quiz = QuizzManager::Instance();
        return quiz ? quiz->currentArchive : engine::AssetRef<engine::AssetArchive>();
    };
    // Spot-the-differences.
    Mistake::bind();
    MistakesGame::bind();

    // Drag-and-drop, and the carousel's drag relay.
    DropZone::bind();
    DragAndDropGameManager::bind();
    DragAndDropGameItem::bind();
    DragEvent::bind();
}
