/*
 * Keeps the shared access points of the games and writes a named text of the current game document
 * into the feedback label. In each class the first object created claims the static instance, and
 * bind registers that reference with the run state. showFeedback relies on gameXml having been set
 * beforehand; without it the text counts as not found.
 */
#include "games/game_manager.h"

#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"

engine::Ref<GameManager> GameManager::instance;
engine::Ref<ConsigneJeu> ConsigneJeu::instance;
engine::Ref<PoiGame> PoiGame::instance;

void GameManager::onCreate() {
    // Later managers are neither destroyed nor made current; they simply are not reached through
    // instance.
    if (!instance) instance = this;
}

void GameManager::showFeedback(const std::string& text) {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    // Without a tag store the lookup still runs, with an empty tag list.
    const std::vector<std::string> tags = store ? store->tags() : std::vector<std::string>();
    const Kovra::XElement e =
        gameXml ? Kovra::XMLfunctions::GetFirstChildElement(gameXml, text, tags) : Kovra::XElement();
    const std::string value = e ? e.value() : std::string();
    if (value.empty()) {
        engine::log::info("feedbackText not found or empty with name " + text);
        return;
    }
    if (engine::RichText* label = feedBackText.get()) label->text = value;
    // Set after the label, so the panel that this tag opens already holds the new text.
    if (store) store->AddTag("GameFeedback", "Feedback");
}

void GameManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<GameManager>("GameManager", "Behaviour")
        .field("feedBackText", &GameManager::feedBackText)
        .op("showFeedback", &GameManager::showFeedback);
}

void ConsigneJeu::onCreate() {
    if (!instance) instance = this;
}

void ConsigneJeu::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ConsigneJeu>("ConsigneJeu", "Behaviour").field("consigne", &ConsigneJeu::consigne);
}

void PoiGame::onCreate() {
    if (!instance) instance = this;
}

void PoiGame::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<PoiGame>("PoiGame", "Behaviour");
}
