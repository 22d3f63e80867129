#pragma once
// The tag store: every piece of visit state that more than one screen cares about
// (language, mode, period, current POI, visited media, open panels) is a short
// string held here under a key. Tag-reactive components register their watch
// lists; a change refreshes exactly the components that watch the key or one of
// the values involved, in registration order, each at most once per pass.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kovra {

class TAGObject;

// The key → tag map. Keys are unique, values are not; comparisons are exact.
// Entries iterate in insertion order (a replaced value keeps its place), which
// keeps `tags` stable for tests and logs although no caller relies on it.
class TagDictionary {
public:
    using Entry = std::pair<std::string, std::string>;

    bool ContainsKey(const std::string& key) const { return index_.count(key) != 0; }
    // The value under key, or nothing.
    const std::string* find(const std::string& key) const;
    // Indexed read: the value under key, "" when absent.
    const std::string& operator[](const std::string& key) const;
    // Adds or replaces.
    void set(const std::string& key, const std::string& value);
    bool erase(const std::string& key);
    void clear();
    bool containsValue(const std::string& value) const;

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // Live entries in insertion order.
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& e : entries_)
            if (e) fn(e->first, e->second);
    }
    std::vector<Entry> entries() const;

private:
    void compact();
    std::vector<std::optional<Entry>> entries_;  // holes left by erase until compacted
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t holes_ = 0;
};

class TagManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<TagManager> instance;

    std::int32_t noneKeyInt = 0;
    // The visit's mode before the visitor chooses one: "ludique" (the playful
    // visit, the default) or "guide". Set on the home scene's store; a site
    // whose home has no mode choice opens its map in this mode.
    std::string startMode = "ludique";

    TagManager();
    ~TagManager() override;

    void onCreate() override;
    void onFirstFrame() override;

    // The map itself, for key tests and key lookups.
    TagDictionary& tagDictionary() { return m_tagDictionary; }
    const TagDictionary& tagDictionary() const { return m_tagDictionary; }
    // Replaces the whole map; a missing map is refused and the old one stays.
    bool setTagDictionary(const TagDictionary* map);
    // Every value of the map (keyed and keyless) as a new list.
    std::vector<std::string> tags() const;

    void AddTag(const std::string& key, const std::string& tag);
    void AddTag(const std::string& tag);
    void AddTags(const std::vector<std::string>& tags);
    void AddTags(const std::vector<std::pair<std::string, std::string>>& keysValues);
    void RemoveTag(const std::string& tag);
    void RemoveTagWithKey(const std::string& key);
    void RemoveTags(const std::vector<std::string>& tags);
    bool ContainTag(const std::string& tag) const;
    std::string GetTag(const std::string& key) const;

    // Appends the component with its current watch list (no duplicate check).
    void registerTagObject(TAGObject* tagObject);
    // Removes its earliest registration; nothing when absent.
    void unregisterTagObject(TAGObject* tagObject);
    // Drops every registration of a component that is going away for good.
    void forgetTagObject(TAGObject* tagObject);
    // Registered components in registration order, once per registration.
    std::vector<TAGObject*> tagObjects() const;
    std::size_t registrationCount() const { return byOrder_.size(); }

private:
    void UpdateTag(const std::string& tag);
    void UpdateKey(const std::string& key, const std::string& oldTag, const std::string& newTag);
    // One refresh pass for up to three strings.
    void refreshWatchers(const std::string* const* strings, std::size_t count);
    void RegisterStat(const std::string& tag);
    void RegisterStat(const std::string& key, const std::string& tag);
    void resetToInitialTags();

    struct Registration {
        TAGObject* object = nullptr;
        engine::Ref<TAGObject> ref;
        std::vector<std::string> watched;  // distinct strings of the watch list
    };

    TagDictionary m_tagDictionary;
    // Registrations by their sequence number, which grows with every
    // registration, so the numbers give registration order.
    std::map<std::uint64_t, Registration> byOrder_;
    // Watched string → sequence numbers of the registrations watching it, sorted.
    std::unordered_map<std::string, std::vector<std::uint64_t>> byString_;
    // Component → its live registrations, oldest first.
    std::unordered_map<const TAGObject*, std::vector<std::uint64_t>> byObject_;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace Kovra
