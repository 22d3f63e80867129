/*
 * Keeps the solved flags in one manager for the whole run and draws them on the markers of the
 * score panel. Setting a flag changes no picture by itself; the panel follows at the next
 * updateScore(). Other code reaches the flags through `instance`, which a later scene's manager
 * does not replace.
 */
#include "games/score_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

#include <algorithm>
#include <string>

engine::Ref<ScoreManager> ScoreManager::instance;

void ScoreTarget::bind() {
    engine::Registry::add<ScoreTarget>("ScoreTarget", "Behaviour").field("id", &ScoreTarget::id);
}

void ScoreManager::onCreate() {
    // A negative `flagCount` gives an empty list, so every index is then refused.
    isGameDone.assign(static_cast<std::size_t>(std::max<std::int32_t>(flagCount, 0)), false);
    if (!instance) instance = this;
    if (ScoreManager* first = instance.get(); first != this) {
        // The first manager keeps the flags; the score panel of this scene is
        // the one now shown, so its markers (and their picture) go to it, or
        // the panel of a scene entered again would never show a solved quiz.
        if (!imageTarget.empty()) first->imageTarget = imageTarget;
        // Only references that are set are handed over, so a scene without a score panel leaves
        // the earlier ones in place.
        if (greenScore) first->greenScore = greenScore;
        if (scoreText) first->scoreText = scoreText;
        engine::destroy(&object());
    }
    engine::keepAcrossLoads(&object());
}

void ScoreManager::onDestroy() {
    // A later manager being destroyed must not unregister the first one, hence the comparison.
    if (instance.get() == this) instance = nullptr;
}

void ScoreManager::setGameDone(std::int32_t index) {
    // With a `flagCount` of 5, indices 0 to 4 pass.
    if (index < 0 || static_cast<std::size_t>(index) >= isGameDone.size()) {
        engine::log::error("games: the score has no flag " + std::to_string(index) + " (it holds " +
                           std::to_string(isGameDone.size()) + ")");
        return;
    }
    isGameDone[static_cast<std::size_t>(index)] = true;
}

void ScoreManager::updateScore() {
    std::string solved;
    for (std::size_t i = 0; i < isGameDone.size(); ++i)
        if (isGameDone[i]) solved += " " + std::to_string(i);
    engine::log::info("games: the score panel shows the flags set:" +
                      (solved.empty() ? std::string(" none") : solved));
    int markers = 0, scored = 0;
    for (const engine::Ref<ScoreTarget>& ref : imageTarget) {
        ScoreTarget* target = ref.get();
        if (!target) continue;
        // Counted before the flag is looked at, so a marker whose id has no flag still raises the
        // total: ids 2, 4 and 9 with five flags and only flag 2 set give "1 / 3".
        ++markers;
        const std::int32_t id = target->id;
        if (id < 0 || static_cast<std::size_t>(id) >= isGameDone.size() ||
            !isGameDone[static_cast<std::size_t>(id)])
            continue;
        ++scored;
        // The count is already raised here, so a solved marker without an image still scores.
        if (auto* image = target->object().getComponent<engine::Image>()) image->sprite = greenScore;
    }
    if (engine::Text* label = scoreText.get())
        label->text = std::to_string(scored) + " / " + std::to_string(markers);
}

void ScoreManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ScoreManager>("ScoreManager", "Behaviour")
        .field("flagCount", &ScoreManager::flagCount)
        .field("imageTarget", &ScoreManager::imageTarget)
        .field("greenScore", &ScoreManager::greenScore)
        .field("scoreText", &ScoreManager::scoreText)
        .op("updateScore", &ScoreManager::updateScore);
}
