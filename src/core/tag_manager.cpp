/*
 * Keeps the app's tags as an ordered map from keys to values and refreshes the components that
 * watch a changed string. AddTag and the removals alter the map first and then reach
 * refreshWatchers through UpdateTag or UpdateKey, so a Refresh already reads the new state.
 * Registrations live in three indexes, by sequence number, by component and by watched string,
 * which must change together.
 */
#include "core/tag_manager.h"

#include "core/data360_manager.h"
#include "core/tag_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "stats/stats_manager.h"

#include <algorithm>

namespace Kovra {

// ---------------------------------------------------------------- TagDictionary

const std::string* TagDictionary::find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second]->second;
}

const std::string& TagDictionary::operator[](const std::string& key) const {
    // Lets a missing key return a reference without being added to the map. A missing key and an
    // empty value look alike here; find() tells them apart.
    static const std::string empty;
    const std::string* v = find(key);
    return v ? *v : empty;
}

void TagDictionary::set(const std::string& key, const std::string& value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        // A key that is set again keeps its place in the order; only a new key goes to the end.
        entries_[it->second]->second = value;
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(Entry{key, value});
}

bool TagDictionary::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // Leaves a hole instead of shifting the list, because index_ stores positions that must stay
    // right for the later entries.
    entries_[it->second].reset();
    index_.erase(it);
    // Closes the holes once there are more than 16 and they fill over half the slots. With 40
    // slots, the 20th hole leaves the list alone (40 is not above 40) and the 21st compacts it.
    if (++holes_ > 16 && holes_ * 2 > entries_.size()) compact();
    return true;
}

void TagDictionary::clear() {
    entries_.clear();
    index_.clear();
    holes_ = 0;
}

bool TagDictionary::containsValue(const std::string& value) const {
    for (const auto& e : entries_)
        if (e && e->second == value) return true;
    return false;
}

std::vector<TagDictionary::Entry> TagDictionary::entries() const {
    std::vector<Entry> out;
    out.reserve(index_.size());
    forEach([&](const std::string& k, const std::string& v) { out.emplace_back(k, v); });
    return out;
}

void TagDictionary::compact() {
    std::vector<std::optional<Entry>> kept;
    kept.reserve(index_.size());
    for (auto& e : entries_)
        if (e) {
            // The size before the push is the entry's new position. Order is kept, and each
            // surviving key is pointed at its new slot.
            index_[e->first] = kept.size();
            kept.push_back(std::move(e));
        }
    entries_ = std::move(kept);
    holes_ = 0;
}

// ------------------------------------------------------------------- TagManager

engine::Ref<TagManager> TagManager::instance;

TagManager::TagManager() { resetToInitialTags(); }

TagManager::~TagManager() = default;

void TagManager::resetToInitialTags() {
    m_tagDictionary.clear();
    m_tagDictionary.set("langue", "FR");
    m_tagDictionary.set("mode", "ludique");
    m_tagDictionary.set("epoque", "epoque1");
}

void TagManager::onCreate() {
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        // The run's first store stays in charge; a scene entered again brings a
        // copy that removes itself with its object.
        engine::destroy(&object());
    }
    // Runs for the first store and for a copy alike; each resets its own map, so a copy does not
    // disturb the tags of the store in charge.
    resetToInitialTags();
}

void TagManager::onFirstFrame() {
    AddTag(Data360Manager::gearBuild ? std::string("casque") : std::string("tablette"));
}

bool TagManager::setTagDictionary(const TagDictionary* map) {
    if (!map) {
        engine::log::warning("TagManager: refused to replace the tag map with a missing one");
        return false;
    }
    // The map is copied, so the caller keeps its own, and no watcher is refreshed. Passing the
    // store's own map changes nothing.
    if (map != &m_tagDictionary) m_tagDictionary = *map;
    return true;
}

std::vector<std::string> TagManager::tags() const {
    std::vector<std::string> out;
    out.reserve(m_tagDictionary.size());
    m_tagDictionary.forEach([&](const std::string&, const std::string& v) { out.push_back(v); });
    return out;
}

void TagManager::AddTag(const std::string& key, const std::string& tag) {
    // Recorded before the store changes, also when nothing changes.
    RegisterStat(key, tag);
    std::string oldTag = tag;
    // Copied before set() overwrites it. For a new key the old value stays equal to the new one,
    // and refreshWatchers skips the repeat.
    if (const std::string* current = m_tagDictionary.find(key)) oldTag = *current;
    m_tagDictionary.set(key, tag);
    UpdateKey(key, oldTag, tag);
}

void TagManager::AddTag(const std::string& tag) {
    if (!m_tagDictionary.containsValue(tag)) {
        // Generated keys share the key space with the callers' keys: one that
        // a caller already gave is skipped, never overwritten.
        std::string key = "none" + std::to_string(noneKeyInt);
        while (m_tagDictionary.ContainsKey(key)) key = "none" + std::to_string(++noneKeyInt);
        // If the counter is 3 and a caller already holds "none3", the tag is stored under "none4"
        // and the counter moves on to 5. Only the tag's watchers are told, not those of the
        // generated key.
        m_tagDictionary.set(key, tag);
        ++noneKeyInt;
        UpdateTag(tag);
    }
    RegisterStat(tag);
}

void TagManager::AddTags(const std::vector<std::string>& list) {
    for (const auto& t : list) AddTag(t);
}

void TagManager::AddTags(const std::vector<std::pair<std::string, std::string>>& keysValues) {
    for (const auto& [k, v] : keysValues) AddTag(k, v);
}

void TagManager::RemoveTag(const std::string& tag) {
    // Keys are gathered first because erase() may compact the list, which must not happen during
    // forEach. Several keys can hold the same value; all of them go, with one refresh at the end.
    std::vector<std::string> keys;
    m_tagDictionary.forEach([&](const std::string& k, const std::string& v) {
        if (v == tag) keys.push_back(k);
    });
    if (keys.empty()) return;
    for (const auto& k : keys) m_tagDictionary.erase(k);
    UpdateTag(tag);
}

void TagManager::RemoveTagWithKey(const std::string& key) {
    if (!m_tagDictionary.erase(key)) return;
    // Only the key's watchers: the removed value is not announced.
    UpdateTag(key);
    RegisterStat("REMOVED", key);
}

void TagManager::RemoveTags(const std::vector<std::string>& list) {
    for (const auto& t : list) {
        RemoveTag(t);
        // Each string is tried as a value and then as a key. The key is checked only now, since
        // the removal above, or a refresh it set off, may already have taken it away.
        if (m_tagDictionary.ContainsKey(t)) RemoveTagWithKey(t);
    }
}

bool TagManager::ContainTag(const std::string& tag) const { return m_tagDictionary.containsValue(tag); }

std::string TagManager::GetTag(const std::string& key) const { return m_tagDictionary[key]; }

void TagManager::UpdateTag(const std::string& tag) {
    const std::string* strings[] = {&tag};
    refreshWatchers(strings, 1);
}

void TagManager::UpdateKey(const std::string& key, const std::string& oldTag, const std::string& newTag) {
    // Changing "epoque" from "epoque1" to "epoque2" reaches the watchers of all three strings, in
    // a single pass.
    const std::string* strings[] = {&key, &oldTag, &newTag};
    refreshWatchers(strings, 3);
}

void TagManager::refreshWatchers(const std::string* const* strings, std::size_t count) {
    // The pass works on the registrations that exist when it starts: gather the
    // watchers of the strings first, in registration order, one visit per
    // component. Refreshes may then register, unregister, destroy components or
    // change tags (a nested pass runs to its end first) without disturbing it.
    std::vector<std::uint64_t> seqs;
    for (std::size_t i = 0; i < count; ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j) seen = seen || *strings[j] == *strings[i];
        if (seen) continue;
        auto it = byString_.find(*strings[i]);
        if (it == byString_.end()) continue;
        seqs.insert(seqs.end(), it->second.begin(), it->second.end());
    }
    if (seqs.empty()) return;
    // A single string's list is already sorted and free of repeats. Several must be merged: 1, 4
    // and 2, 4 become 1, 2, 4, so a component watching two of the strings is visited once.
    if (count > 1) {
        std::sort(seqs.begin(), seqs.end());
        seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
    }

    std::vector<engine::Ref<TAGObject>> visit;
    std::vector<const TAGObject*> visited;
    visit.reserve(seqs.size());
    visited.reserve(seqs.size());
    for (std::uint64_t s : seqs) {
        // at() relies on every number in byString_ having its entry in byOrder_, which registering
        // and unregistering keep true.
        const Registration& r = byOrder_.at(s);
        // A component registered twice is still refreshed once per pass.
        if (std::find(visited.begin(), visited.end(), r.object) != visited.end()) continue;
        visited.push_back(r.object);
        visit.push_back(r.ref);
    }
    for (const auto& ref : visit) {
        // A component destroyed at once by an earlier refresh reads null here.
        if (TAGObject* o = ref.get()) o->Refresh();
    }
}

void TagManager::RegisterStat(const std::string& tag) {
    if (StatsManager* recorder = StatsManager::instance.get()) recorder->addTagStats(tag);
}

void TagManager::RegisterStat(const std::string& key, const std::string& tag) {
    if (StatsManager* recorder = StatsManager::instance.get()) recorder->addTagStats(key, tag);
}

void TagManager::registerTagObject(TAGObject* tagObject) {
    if (!tagObject) return;
    const std::uint64_t seq = nextSeq_++;
    Registration r;
    r.object = tagObject;
    r.ref = engine::Ref<TAGObject>(tagObject);
    // The strings are copied without repeats at registration. Later changes to refresh_tags() are
    // not seen until the component registers again, and unregistering removes exactly what was
    // added here.
    for (const auto& s : tagObject->refresh_tags())
        if (std::find(r.watched.begin(), r.watched.end(), s) == r.watched.end()) r.watched.push_back(s);
    // Sequence numbers only grow, so appending keeps every list sorted.
    for (const auto& s : r.watched) byString_[s].push_back(seq);
    byObject_[tagObject].push_back(seq);
    byOrder_.emplace(seq, std::move(r));
}

void TagManager::unregisterTagObject(TAGObject* tagObject) {
    auto it = byObject_.find(tagObject);
    if (it == byObject_.end()) return;
    // One call undoes one registration, the oldest, so a component registered twice stays
    // registered until the second call. An unknown component has already returned above.
    const std::uint64_t seq = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty()) byObject_.erase(it);
    auto reg = byOrder_.find(seq);
    for (const auto& s : reg->second.watched) {
        auto list = byString_.find(s);
        if (list == byString_.end()) continue;
        auto& v = list->second;
        // The list is sorted by sequence number, so a binary search finds the entry; erasing it
        // keeps the order that the next search needs.
        auto pos = std::lower_bound(v.begin(), v.end(), seq);
        if (pos != v.end() && *pos == seq) v.erase(pos);
        // Dropping empty lists keeps byString_ from growing with strings that nobody watches any
        // more.
        if (v.empty()) byString_.erase(list);
    }
    byOrder_.erase(reg);
}

void TagManager::forgetTagObject(TAGObject* tagObject) {
    while (byObject_.count(tagObject)) unregisterTagObject(tagObject);
}

std::vector<TAGObject*> TagManager::tagObjects() const {
    std::vector<TAGObject*> out;
    out.reserve(byOrder_.size());
    // Lists registrations, not distinct components: one registered twice appears twice.
    for (const auto& [seq, r] : byOrder_) out.push_back(r.object);
    return out;
}

void TagManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<TagManager>("TagManager", "Behaviour");
}

}  // namespace Kovra
