/*
 * Keeps the solved flags in a single manager that outlives scene loads, and shows them on the
 * score panel. setGameDone records a flag; updateScore later gives the markers of set flags the
 * green sprite, so a new flag shows only after that call.
 */
#include "games/score_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

#include <algorithm>
#include <string>

engine::Ref<ScoreManager> ScoreManager::instance;

void ScoreTarget::bind() {
    engine::Registry::add<ScoreTarget>("ScoreTarget", "Behaviour").field("id", &ScoreTarget::id);
}

void ScoreManager::onCreate() {
    // Sizes the flags from flagCount and starts them unset; a negative count is taken as 0.
    isGameDone.assign(static_cast<std::size_t>(std::max<std::int32_t>(flagCount, 0)), false);
    if (!instance) instance = this;
    if (instance.get() != this) engine::destroy(&object());
    engine::keepAcrossLoads(&object());
}

void ScoreManager::onDestroy() {
    // A destroyed duplicate must not clear the pointer to the kept manager.
    if (instance.get() == this) instance = nullptr;
}

void ScoreManager::setGameDone(std::int32_t index) {
    // A flagCount of 4 allows indexes 0 to 3; index 4 is logged and dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= isGameDone.size()) {
        engine::log::error("games: the score has no flag " + std::to_string(index) + " (it holds " +
                           std::to_string(isGameDone.size()) + ")");
        return;
    }
    isGameDone[static_cast<std::size_t>(index)] = true;
}

void ScoreManager::updateScore() {
    for (const engine::Ref<ScoreTarget>& ref : imageTarget) {
        ScoreTarget* target = ref.get();
        if (!target) continue;
        const std::int32_t id = target->id;
        // A marker whose id is outside the flags is skipped without a log line, like one whose
        // flag is unset.
        if (id < 0 || static_cast<std::size_t>(id) >= isGameDone.size() ||
            !isGameDone[static_cast<std::size_t>(id)])
            continue;
        if (auto* image = target->object().getComponent<engine::Image>()) image->sprite = greenScore;
    }
}

void ScoreManager::bind() {
    engine::Registry::add<ScoreManager>("ScoreManager", "Behaviour")
        .field("flagCount", &ScoreManager::flagCount)
        .field("imageTarget", &ScoreManager::imageTarget)
        .field("greenScore", &ScoreManager::greenScore)
        .op("updateScore", &ScoreManager::updateScore);
}
