/*
 * Gives callers the tag store's active tags without their needing the store.
 */
#include "panorama/content_place.h"

#include "core/tag_manager.h"

namespace Kovra {

std::vector<std::string> activeTags() {
    if (TagManager* store = TagManager::instance.get()) return store->tags();
    return {};
}

}  // namespace Kovra
