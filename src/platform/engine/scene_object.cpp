/*
 * Keeps the object tree in step with the running engine. Creation and destruction are handed to
 * Engine::current(), so an engine must exist for them. While live_ is unset, changes just set
 * flags and fill lists, and no hook runs. Once an object is live, setActive and attach tell the
 * engine directly, and the hooks this sets off may change the tree in the middle of a walk.
 */
#include "platform/engine/scene_object.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scheduler.h"

#include <algorithm>

namespace engine {

SceneObject::~SceneObject() {
    markDead();
    for (auto& c : components_) c->markDead();
}

SceneObject* SceneObject::create(std::string name, SceneObject* parent) {
    return Engine::current().newObject(std::move(name), parent, true);
}

SceneObject* SceneObject::createUI(std::string name, SceneObject* parent) {
    SceneObject* o = create(std::move(name), parent);
    o->makeRect();
    return o;
}

RectTransform* SceneObject::rectTransform() const { return transform_->asRectTransform(); }

// The transform sits in slot 0 of components_, and transform_ is a shortcut to it. The swap frees
// the plain transform, so a Transform& taken before this call must not be used after it.
RectTransform& SceneObject::makeRect() {
    if (auto* r = rectTransform()) return *r;
    auto rt = std::make_unique<RectTransform>();
    rt->object_ = this;
    rt->created_ = true;
    RectTransform* raw = rt.get();
    const Vec3 pos = transform_->localPosition();
    raw->setLocalRotation(transform_->localRotation());
    raw->setLocalScale(transform_->localScale());
    components_[0]->markDead();
    Engine& e = Engine::current();
    // The old transform must leave the lists before the assignment below frees it.
    e.lists_.update(*components_[0]);  // out of any list of transforms
    components_[0] = std::move(rt);
    transform_ = raw;
    e.lists_.update(*raw);
    // A rectangle's position comes from its anchors and anchored position,
    // which start at zero; only the depth carries over.
    const Vec3 placed = raw->localPosition();
    raw->setLocalPosition({placed.x, placed.y, pos.z});
    return *raw;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent, switching on stores the flag and leaves activeInHierarchy_ false
    // until the parent is switched on.
    if (live_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyRequested_;
    // With no change here nothing below can change: while activeSelf_ is false, switching the
    // parent on leaves the whole branch as it was.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::current();
    const Ref<SceneObject> self(this);
    // Hooks can add components and make the vector grow, so it is walked by index and its size is
    // read again on each pass.
    for (std::size_t i = 0; i < components_.size() && self; ++i) {
        Component* c = components_[i].get();
        e.lists_.update(*c);
        if (now) {
            e.componentActivated(c);
        } else if (c->isBehaviour_) {
            auto* b = static_cast<Behaviour*>(c);
            e.scheduler().stopAll(b);
            e.scheduler().cancelTimers(b);
            // onDisable answers an earlier enable. The flag is cleared first so that a nested
            // switch inside the hook cannot run it twice.
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                b->onDisable();
            }
        }
        // The nested call has already carried the newer state onwards; continuing would apply the
        // old one.
        if (activeInHierarchy_ != now) return;  // a hook switched us again
    }
    // Hooks may add, move or destroy children, so the loop uses references taken beforehand and
    // skips a child that is gone or has another parent by then.
    std::vector<Ref<SceneObject>> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (SceneObject* ch = k.get(); ch && ch->parent_ == this && self)
            ch->refreshActive(activeInHierarchy_);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// An empty path gives the object itself. For "A/B" the first pass takes "A" and leaves "B", the
// second finds no slash and empties the path. Among siblings with the same name, the first one not
// destroyed wins.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part && !ch->destroyed()) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

int SceneObject::depth() const {
    int d = 1;
    for (const SceneObject* o = parent_; o; o = o->parent_) ++d;
    return d;
}

int SceneObject::height() const {
    int most = 0;
    std::vector<std::pair<const SceneObject*, int>> stack{{this, 1}};
    while (!stack.empty()) {
        auto [o, level] = stack.back();
        stack.pop_back();
        most = std::max(most, level);
        for (auto& ch : o->children_) stack.emplace_back(ch.get(), level + 1);
    }
    return most;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c, std::uint8_t hooks) {
    Component* raw = c.get();
    attach(std::move(c), hooks);
    return raw;
}

void SceneObject::attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    Component* raw = c.get();
    raw->object_ = this;
    if (!raw->type_) raw->type_ = Registry::find(std::type_index(typeid(*raw)));
    if (raw->isBehaviour_) static_cast<Behaviour*>(raw)->hooks_ = hooks;
    components_.push_back(std::move(c));
    // Owner, type and hook mask are set by now, because activation may run hooks at once.
    // Otherwise activation waits for refreshActive or for the tree to go live.
    if (live_ && activeInHierarchy_) {
        Engine& e = Engine::current();
        e.lists_.update(*raw);
        e.componentActivated(raw);
    }
}

void SceneObject::setTag(std::string tag) {
    if (tag_ == tag) return;
    tag_ = std::move(tag);
    if (Engine::exists()) ++Engine::current().tags_;
}

bool SceneObject::keptAcrossLoads() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->kept_;
}

namespace {

// Live objects of the running world that pass `match`, in hierarchy order;
// stops at the first one when `all` is false.
template <class Match>
std::vector<SceneObject*> findLive(Match match, bool all) {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack;
    auto roots = Engine::current().roots();
    // Pushed in reverse so the stack returns them in order: with roots A and B, and A1 under A,
    // the visits go A, A1, B.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->activeInHierarchy() && !o->destroyed() && match(*o)) {
            out.push_back(o);
            if (!all) break;
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

}  // namespace

SceneObject* SceneObject::findWithTag(std::string_view tag) {
    auto found = findLive([tag](const SceneObject& o) { return o.tag() == tag; }, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> SceneObject::findAllWithTag(std::string_view tag) {
    return findLive([tag](const SceneObject& o) { return o.tag() == tag; }, true);
}

SceneObject* SceneObject::findByName(std::string_view name) {
    auto found = findLive([name](const SceneObject& o) { return o.name == name; }, false);
    return found.empty() ? nullptr : found.front();
}

// Null is ignored by all of these free functions.
void destroy(SceneObject* object) {
    if (object) Engine::current().scheduleDestroy(object);
}
void destroy(Component* component) {
    if (component) Engine::current().scheduleDestroy(component);
}
void destroyNow(SceneObject* object) {
    if (object) Engine::current().destroyObjectNow(object);
}
void destroyNow(Component* component) {
    if (component) Engine::current().destroyComponentNow(component);
}
void keepAcrossLoads(SceneObject* object) {
    if (object) Engine::current().keep(object);
}

}  // namespace engine
