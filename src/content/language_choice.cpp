/*
 * Checks a language code against a fixed list and, if it is there, writes it to the shared static
 * and to the tag store when one exists. A refused code leaves both untouched.
 */
#include "content/language_choice.h"

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <algorithm>

const std::vector<std::string>& LanguageChoice::visitLanguages() {
    static const std::vector<std::string> languages{"FR", "EN", "DE"};
    return languages;
}

bool LanguageChoice::choose(const std::string& langue) {
    const auto& offered = visitLanguages();
    // The match is exact and case-sensitive: "fr" is refused although "FR" is offered.
    if (std::find(offered.begin(), offered.end(), langue) == offered.end()) {
        engine::log::warning("content: the visit has no language '" + langue +
                             "' (FR, EN or DE); the language stays " + Data360Manager::langue);
        return false;
    }
    Data360Manager::langue = langue;
    // Without a store only the static changes, and the call still returns true.
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->AddTag("langue", langue);
    return true;
}

void LanguageChoice::Choose(const std::string& langue) { choose(langue); }

void LanguageChoice::bind() {
    engine::Registry::add<LanguageChoice>("LanguageChoice", "Behaviour")
        .op("Choose", &LanguageChoice::Choose);
}
