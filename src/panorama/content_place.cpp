/*
 * Turns an element's byte offset into a line number by reading its file again, and falls back to
 * the bare path when the element, offset or file is unusable.
 */
#include "panorama/content_place.h"

#include "core/tag_manager.h"
#include "platform/engine/settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Kovra {

std::string placeOf(const std::string& path, const XElement& element) {
    if (!element || path.empty()) return path;
    const std::ptrdiff_t offset = element.node().offset_debug();
    if (offset < 0) return path;
    std::ifstream in(engine::Settings::contentDir() + "/" + path, std::ios::binary);
    if (!in) return path;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (std::size_t(offset) > text.size()) return path;
    const auto line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
    return path + ":" + std::to_string(line);
}

std::vector<std::string> activeTags() {
    if (TagManager* store = TagManager::instance.get()) return store->tags();
    return {};
}

}  // namespace Kovra
