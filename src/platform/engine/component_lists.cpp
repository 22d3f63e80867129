/*
 * Keeps one list of active, enabled components for each kind asked for. list() creates a kind's
 * list and fill() walks the world once to populate it; afterwards update() moves a single
 * component in or out as its state changes. Additions and hierarchy moves only mark a list as out
 * of order, through unsorted or a changed order_, and items() and revision() sort it when next
 * read. Bit masks on each component, indexed by a list's position in kinds_, tell which kinds it
 * belongs to and which lists hold it.
 */
#include "platform/engine/component_lists.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace engine {

namespace {
// Bit k stands for kinds_[k] in both kindsOf_ and listed_, so k must stay below 64 and a list must
// keep its index.
constexpr std::uint64_t bit(std::size_t k) { return std::uint64_t{1} << k; }
}  // namespace

bool ComponentLists::wanted(const Component& c) {
    if (c.destroyed() || !c.object_) return false;
    const SceneObject& o = *c.object_;
    if (!o.live_ || !o.activeInHierarchy_) return false;
    return !c.isBehaviour_ || static_cast<const Behaviour&>(c).enabled();
}

// kindsKnown_ counts the kinds already tested: with 2 known and 3 lists, only kinds_[2] is tried,
// and a match adds the value 4 to kindsOf_.
void ComponentLists::learnKinds(Component& c) const {
    // Each component is tested once against each kind: the one dynamic cast
    // its kind costs.
    for (std::size_t k = c.kindsKnown_; k < kinds_.size(); ++k)
        if (kinds_[k]->accepts(c)) c.kindsOf_ |= bit(k);
    c.kindsKnown_ = static_cast<std::uint8_t>(kinds_.size());
}

// Compares what the state asks for with what listed_ records, so a repeated call with an unchanged
// state alters no list and no revision.
void ComponentLists::update(Component& c) {
    if (c.kindsKnown_ < kinds_.size()) learnKinds(c);
    if (!c.kindsOf_) return;
    const bool want = wanted(c);
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        if (!(c.kindsOf_ & bit(k))) continue;
        const bool in = (c.listed_ & bit(k)) != 0;
        if (want == in) continue;
        List& kind = *kinds_[k];
        if (want) {
            kind.items.push_back(&c);
            // A lone item is in order by itself; with more, the new one went last whatever its
            // place in the hierarchy.
            if (kind.items.size() > 1) kind.unsorted = true;
            c.listed_ |= bit(k);
        } else {
            // Order kept: a removal needs no sorting.
            if (auto at = std::find(kind.items.begin(), kind.items.end(), &c); at != kind.items.end())
                kind.items.erase(at);
            c.listed_ &= ~bit(k);
        }
        ++kind.revision;
    }
}

ComponentLists::List& ComponentLists::list(std::type_index type, bool (*accepts)(const Component&)) {
    for (auto& k : kinds_)
        if (k->type == type) return *k;
    if (kinds_.size() == kMaxKinds) {
        log::error("engine: no list for " + std::string(type.name()) + ": an engine keeps at most " +
                   std::to_string(kMaxKinds) + " kinds of component listed");
        std::abort();
    }
    // Added to kinds_ before fill() runs, because update() reaches lists only through kinds_.
    kinds_.push_back(std::make_unique<List>(List{type, accepts, {}, false, order_, 0}));
    fill(*kinds_.back());
    return *kinds_.back();
}

void ComponentLists::fill(List& k) {
    // Once per kind: every component of the running world, depth first, so the
    // list starts in hierarchy order.
    std::vector<SceneObject*> stack;
    auto roots = engine_.roots();
    // Reversed, so that the first root is popped first.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) update(*c);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    // The walk appended in hierarchy order, so the flag update() raised is cleared without a sort.
    k.unsorted = false;
    k.sortedAt = order_;
}

void ComponentLists::sort(List& k) {
    if (k.items.size() > 1) {
        // Each component's place as a path: its root's rank, then for each
        // level its object's rank among its siblings (plus one), then 0 and its
        // rank on its object, so that an object's components come before its
        // children's. Ranks of the siblings of an object are found once.
        std::unordered_map<const SceneObject*, std::uint32_t> rank;
        auto rankOf = [&](const SceneObject* o) {
            auto it = rank.find(o);
            if (it != rank.end()) return it->second;
            if (const SceneObject* p = o->parent_) {
                for (std::size_t i = 0; i < p->children_.size(); ++i)
                    rank.emplace(p->children_[i].get(), static_cast<std::uint32_t>(i + 1));
            } else {
                const auto roots = engine_.roots();
                for (std::size_t i = 0; i < roots.size(); ++i)
                    rank.emplace(roots[i], static_cast<std::uint32_t>(i + 1));
            }
            return rank[o];
        };
        struct Placed {
            std::vector<std::uint32_t> path;
            Component* c;
        };
        std::vector<Placed> placed;
        placed.reserve(k.items.size());
        for (Component* c : k.items) {
            Placed p{{}, c};
            const auto& comps = c->object_->components_;
            const auto at = std::find_if(comps.begin(), comps.end(), [c](auto& u) { return u.get() == c; });
            p.path.push_back(static_cast<std::uint32_t>(at - comps.begin()));
            // The 0 sorts ahead of child ranks, which start at 1. The component at index 3 of the
            // first root gives 1,0,3; the one at index 1 of that root's second child gives 1,2,0,1
            // and comes later.
            p.path.push_back(0);
            for (const SceneObject* o = c->object_; o; o = o->parent_) p.path.push_back(rankOf(o));
            std::reverse(p.path.begin(), p.path.end());
            placed.push_back(std::move(p));
        }
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.path < b.path; });
        bool moved = false;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            moved = moved || k.items[i] != placed[i].c;
            k.items[i] = placed[i].c;
        }
        // An unchanged order leaves the revision alone, so callers that cache by it keep their
        // result.
        if (moved) ++k.revision;
    }
    k.unsorted = false;
    k.sortedAt = order_;
}

const std::vector<Component*>& ComponentLists::items(List& list) {
    if (list.unsorted || list.sortedAt != order_) sort(list);
    return list.items;
}

// Sorts first, since a pending sort may itself raise the number.
std::uint64_t ComponentLists::revision(List& list) {
    if (list.unsorted || list.sortedAt != order_) sort(list);
    return list.revision;
}

}  // namespace engine
