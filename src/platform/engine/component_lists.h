#pragma once
// Typed lists of the components at work in the running world, kept by the
// engine as components come and go, so that what runs every frame (the
// renderer's cameras, canvases and meshes, the main camera) need not walk the
// whole object tree looking for them.
//
// A list holds, for one kind (a component type and its subtypes), every
// component of that kind that is alive, not waiting to be destroyed, on a
// live object active in the hierarchy and, for a behaviour, enabled: what
// isActiveAndEnabled() says. It is in hierarchy order, the order in which a
// depth-first walk of the roots (the active scene's, then the kept ones)
// meets them, the components of one object in their order.
//
// The engine keeps a list from the first time someone asks for its kind:
//
//   for (Camera* c : engine.activeComponents<Camera>()) ...
//
// A view reads the list as it stands; code that may add, switch or destroy
// components while it goes through one iterates over snapshot().

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Engine;
class SceneObject;

template <class T>
class ComponentView {
public:
    explicit ComponentView(const std::vector<Component*>& items) : items_(&items) {}

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        iterator() = default;
        explicit iterator(Component* const* p) : p_(p) {}
        T* operator*() const { return static_cast<T*>(*p_); }
        iterator& operator++() {
            ++p_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++p_;
            return was;
        }
        bool operator==(const iterator& o) const { return p_ == o.p_; }

    private:
        Component* const* p_ = nullptr;
    };

    iterator begin() const { return iterator(items_->data()); }
    iterator end() const { return iterator(items_->data() + items_->size()); }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](std::size_t i) const { return static_cast<T*>((*items_)[i]); }
    std::vector<T*> snapshot() const { return std::vector<T*>(begin(), end()); }

private:
    const std::vector<Component*>* items_;
};

class ComponentLists {
public:
    // Kinds one engine can keep lists of.
    static constexpr std::size_t kMaxKinds = 64;

    explicit ComponentLists(const Engine& engine) : engine_(engine) {}
    ComponentLists(const ComponentLists&) = delete;
    ComponentLists& operator=(const ComponentLists&) = delete;

    // One kind's list, read through items() and revision() (which put it in
    // order first). Made and filled from the running world the first time its
    // type is asked for; it stays where it is for the engine's life.
    struct List {
        std::type_index type;
        bool (*accepts)(const Component&);  // whether a component is of the kind
        std::vector<Component*> items;
        bool unsorted = false;
        std::uint64_t sortedAt = 0;  // order_ when last sorted
        std::uint64_t revision = 0;
    };
    List& list(std::type_index type, bool (*accepts)(const Component&));
    // Its components, in hierarchy order.
    const std::vector<Component*>& items(List& list);
    // Bumped whenever the list changes (a component in or out, a new order).
    std::uint64_t revision(List& list);

    // What the engine tells the lists.
    // The component's state changed (added, activated, enabled, destroyed…):
    // it goes in or out of its kinds' lists as its state now says.
    void update(Component& c);
    // Objects moved in the hierarchy (reparented, reordered, kept across loads).
    void reordered() { ++order_; }

private:
    void fill(List& k);
    void sort(List& k);
    void learnKinds(Component& c) const;
    static bool wanted(const Component& c);

    const Engine& engine_;
    std::vector<std::unique_ptr<List>> kinds_;  // each list stays where it is
    std::uint64_t order_ = 0;
};

}  // namespace engine
