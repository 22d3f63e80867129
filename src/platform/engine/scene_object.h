#pragma once
// A scene object: a name, an engine tag, an active flag, a transform and a list of
// components. Objects own their children; roots belong to the engine's scene.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class SceneObject : public Tracked {
public:
    std::string name;

    // The engine tag ("MainCamera" marks the main camera's object).
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    ~SceneObject() override;

    // Creates an object in the active scene (under `parent` when given). It is
    // active, with a plain Transform.
    static SceneObject* create(std::string name, SceneObject* parent = nullptr);
    static SceneObject* createUI(std::string name, SceneObject* parent = nullptr);

    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const;
    // Swaps the plain transform for a rectangle transform (keeping the pose).
    RectTransform& makeRect();

    void setActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* root();
    // Child by path "A/B" (names, "/" separated), active or not.
    SceneObject* find(std::string_view path) const;
    // Path from the root: "Canvas/Panel/Title".
    std::string path() const;
    // Levels from the root (a root is at level 1), and levels of this object's
    // own tree (1 without children). Trees stay within kMaxNestingDepth.
    int depth() const;
    int height() const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), hookMaskOf<T>());
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c, std::uint8_t hooks);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (o->activeInHierarchy_)
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool keptAcrossLoads() const;
    bool destroyed() const { return destroyRequested_ || !life()->alive; }

    // Objects in the scene (roots of the active scene and kept objects).
    static SceneObject* findWithTag(std::string_view tag);  // active only
    static std::vector<SceneObject*> findAllWithTag(std::string_view tag);
    static SceneObject* findByName(std::string_view name);  // active only
    template <class T>
    static T* findObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> findObjectsOfType(bool includeInactive = false);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ComponentLists;
    SceneObject() = default;
    void attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);

    std::string tag_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;  // part of the running world (not being built by a reader)
    bool destroyRequested_ = false;
    bool kept_ = false;
};

// Destroys at the end of the current frame (the object stays usable until then).
void destroy(SceneObject* object);
void destroy(Component* component);
// Destroys at once: hooks run now and references read null on return.
void destroyNow(SceneObject* object);
void destroyNow(Component* component);
// Keeps the object's root across scene loads.
void keepAcrossLoads(SceneObject* object);

}  // namespace engine

#include "platform/engine/engine.h"

namespace engine {
template <class T>
T* SceneObject::findObjectOfType(bool includeInactive) {
    for (SceneObject* r : Engine::current().roots())
        if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> SceneObject::findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* r : Engine::current().roots()) r->collect<T>(out, includeInactive);
    return out;
}
}  // namespace engine
