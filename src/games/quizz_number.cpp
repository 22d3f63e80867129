/*
 * Turns a row of digit wheels into one combination and rewards the match. changeInt stores and
 * shows a wheel's digit, then tells the lock that onCreate found above it; the lock joins the
 * values of its sorted wheels and, when the text equals numberToFind, adds its tags to the
 * TagManager.
 */
#include "games/quizz_number.h"

#include "core/tag_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <string>

void QuizzNumber::onCreate() {
    // The search starts at the wheel's own object and stops at the nearest lock. Without one,
    // changeInt still updates the label but no combination is checked.
    for (const engine::SceneObject* o = &object(); o; o = o->parent())
        if (auto* lock = o->getComponent<QuizzNumberSelection>()) {
            quizz = lock;
            return;
        }
}

void QuizzNumber::changeInt(int i) {
    // The value must change before the lock is told, because changeNumber reads it back from the
    // wheel.
    numberValue = std::to_string(i);
    if (engine::Text* shown = label.get()) shown->text = numberValue;
    if (QuizzNumberSelection* lock = quizz.get()) lock->changeNumber();
}

void QuizzNumber::bind() {
    engine::Registry::add<QuizzNumber>("QuizzNumber", "Behaviour")
        .field("numberPosition", &QuizzNumber::numberPosition)
        .field("numberValue", &QuizzNumber::numberValue)
        .field("label", &QuizzNumber::label)
        .op("changeInt", &QuizzNumber::changeInt);
}

// The wheels are gathered once the scene's objects are all made and active.
void QuizzNumberSelection::onFirstFrame() { gatherWheels(); }

void QuizzNumberSelection::gatherWheels() {
    // Gathers once, on the first frame or at an earlier changeNumber, so wheels added later are
    // not part of the number.
    if (gathered_) return;
    gathered_ = true;
    for (QuizzNumber* wheel : object().getComponentsInChildren<QuizzNumber>()) numbers.emplace_back(wheel);
    std::stable_sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) {
        return a.get()->numberPosition < b.get()->numberPosition;
    });
    if (numbers.empty())
        engine::log::error("games: the number lock " + object().name +
                           " has no active wheel (QuizzNumber) under it");
}

void QuizzNumberSelection::changeNumber() {
    gatherWheels();
    currentNumber.clear();
    // Wheels at positions 2, 0 and 1 holding 7, 1 and 4 give "147". The comparison is on text, so
    // "07" does not match "7".
    for (const engine::Ref<QuizzNumber>& ref : numbers)
        if (const QuizzNumber* wheel = ref.get()) currentNumber += wheel->numberValue;
    if (currentNumber != numberToFind) return;
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    if (!store) {
        engine::log::error("games: the number lock " + object().name +
                           " is solved but the scene has no TagManager: its tags are not added");
        return;
    }
    for (const std::string& tag : OnWinTagToAdd) store->AddTag(tag);
}

void QuizzNumberSelection::bind() {
    engine::Registry::add<QuizzNumberSelection>("QuizzNumberSelection", "Behaviour")
        .field("OnWinTagToAdd", &QuizzNumberSelection::OnWinTagToAdd)
        .field("numberToFind", &QuizzNumberSelection::numberToFind)
        .field("currentNumber", &QuizzNumberSelection::currentNumber)
        .op("changeNumber", &QuizzNumberSelection::changeNumber);
}
