/*
 * Connects tag-reactive components to the store. DynamicTAGObject splits its tags text into a
 * watch list and registers; the store then calls Refresh on each relevant change, which ends in
 * on() or off(). Without a store, registering does nothing and no tag counts as present.
 */
#include "core/tag_object.h"

#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

std::vector<std::string> splitTagList(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest after the last separator is always added, even when empty: split at a
            // comma, "a,,b" gives "a", "" and "b", and an empty text gives one empty item.
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TAGObject::~TAGObject() {
    // A component torn down without its destroy hook (engine shutdown, a test
    // dropping an object) must not stay listed under its address.
    if (TagManager* store = TagManager::instance.get()) store->forgetTagObject(this);
}

void TAGObject::onDestroy() {
    // Removes one registration only; the destructor drops what is left.
    if (TagManager* store = TagManager::instance.get()) store->unregisterTagObject(this);
}

void TAGObject::registerRefresh() {
    if (TagManager* store = TagManager::instance.get()) store->registerTagObject(this);
}

void DynamicTAGObject::Register() {
    // Items are appended, so a second call would list them twice and register the component again.
    for (auto& item : splitTagList(tags)) m_tags.push_back(std::move(item));
    registerRefresh();
}

bool DynamicTAGObject::anyWatchedPresent() const {
    TagManager* store = TagManager::instance.get();
    if (!store) return false;
    for (const auto& s : m_tags)
        if (store->ContainTag(s) || store->tagDictionary().ContainsKey(s)) return true;
    return false;
}

void DynamicTAGObject::Refresh() {
    // Visited by a pass that started before this object went away.
    if (destroyed() || object().destroyed()) return;
    // No earlier state is compared, so on() or off() can run several times in a row.
    if (anyWatchedPresent())
        on();
    else
        off();
}

void TAGObject::bind() {
    engine::Registry::add<TAGObject>("TAGObject", "Behaviour").op("Refresh", &TAGObject::Refresh);
}

void DynamicTAGObject::bind() {
    engine::Registry::add<DynamicTAGObject>("DynamicTAGObject", "TAGObject")
        .field("tags", &DynamicTAGObject::tags)
        .op("on", &DynamicTAGObject::on)
        .op("off", &DynamicTAGObject::off);
}

}  // namespace Kovra
