/*
 * Turns the text arguments of buttons into changes of the shared TagManager. The store is looked
 * up anew for each operation, which does nothing while there is none, so these components hold no
 * tags themselves. Lists go through splitTagList, while the counter operations meet in
 * addToKeyValue, which reads a value as text, changes it and writes it back.
 */
#include "core/add_tags.h"

#include "core/tag_manager.h"
#include "core/tag_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <optional>

namespace Kovra {

namespace {

TagManager* store() { return TagManager::instance.get(); }

// Decimal 32-bit integer with an optional sign and white space around it.
std::optional<int> parseInt32(const std::string& text) {
    // The casts matter for bytes above 127: where char is signed they are negative, and isspace is
    // undefined for such values.
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // One sign at most: from_chars takes a "-" itself, so after a "+" the
    // next character must be a digit ("+-3" is not a number).
    const bool plus = b < e && text[b] == '+';
    if (plus) ++b;
    // Blank text and a lone "+" both end here, with nothing left to convert.
    if (b == e || (plus && text[b] == '-')) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // The whole remaining text must be used: "12a" stops at the "a" and is refused. 2147483648 is
    // refused through ec, because it does not fit an int.
    if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
    return value;
}

}  // namespace

void AddTags::Add(const std::string& tags) {
    if (TagManager* s = store()) s->AddTags(splitTagList(tags));
}

void AddTags::AddKeysValues(const std::string& keysvalues) {
    TagManager* s = store();
    if (!s) return;
    // Pairs are collected first and stored only after the last item has passed: with "a=1;b" the
    // second item fails and "a" is not stored either.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& item : splitTagList(keysvalues)) {
        auto parts = splitTagList(item, '=');
        if (parts.size() < 2) {
            engine::log::warning("AddTags.AddKeysValues: item without '=' in \"" + keysvalues + "\"");
            return;
        }
        // Only the first two parts are used; anything after a second "=" is dropped.
        pairs.emplace_back(parts[0], parts[1]);
    }
    s->AddTags(pairs);
}

void AddTags::removeKey(const std::string& key) {
    if (TagManager* s = store()) s->RemoveTagWithKey(key);
}

void AddTags::removeTagWithKey(const std::string& key) { removeKey(key); }

void AddTags::removeTag(const std::string& tag) {
    if (TagManager* s = store()) s->RemoveTag(tag);
}

void AddTags::incrementKeyValue(const std::string& key) { addToKeyValue(key, 1); }

void AddTags::decrementKeyValue(const std::string& key) { addToKeyValue(key, -1); }

void AddTags::addToKeyValue(const std::string& key, int delta) {
    TagManager* s = store();
    if (!s) return;
    auto value = parseInt32(s->GetTag(key));
    if (!value) return;
    // No bounds: wrap like the 32-bit arithmetic it stands for instead of
    // overflowing.
    long long next = static_cast<long long>(*value) + delta;
    // Jumping to the opposite end equals a 32-bit wrap only because delta is 1 or -1: 2147483647
    // plus 1 becomes -2147483648. A larger step would have to carry its remainder over.
    if (next > INT_MAX) next = INT_MIN;
    if (next < INT_MIN) next = INT_MAX;
    s->AddTag(key, std::to_string(static_cast<int>(next)));
}

void RemoveTags::Remove(const std::string& tags) {
    if (TagManager* s = store()) s->RemoveTags(splitTagList(tags));
}

void AddTags::bind() {
    engine::Registry::add<AddTags>("AddTags", "Behaviour")
        .op("Add", &AddTags::Add)
        .op("AddKeysValues", &AddTags::AddKeysValues)
        .op("removeKey", &AddTags::removeKey)
        .op("removeTagWithKey", &AddTags::removeTagWithKey)
        .op("removeTag", &AddTags::removeTag)
        .op("incrementKeyValue", &AddTags::incrementKeyValue)
        .op("decrementKeyValue", &AddTags::decrementKeyValue);
}

void RemoveTags::bind() {
    engine::Registry::add<RemoveTags>("RemoveTags", "Behaviour").op("Remove", &RemoveTags::Remove);
}

}  // namespace Kovra
