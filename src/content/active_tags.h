#pragma once
// The active tags that content is selected by: every value of the tag store.

#include "core/tag_manager.h"

#include <string>
#include <vector>

namespace Kovra {

// All tag values of the store; an empty list when there is no store (which the
// selection treats as "no condition can be checked": everything is taken).
inline std::vector<std::string> activeTags() {
    if (TagManager* store = TagManager::instance.get()) return store->tags();
    return {};
}

}  // namespace Kovra
