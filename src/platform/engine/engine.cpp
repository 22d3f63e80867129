/*
 * Runs the frame loop and owns the scene objects from creation to destruction. frame() advances
 * time, polls input, runs behaviour hooks, sequences, timers and drawing, then carries out queued
 * destruction and a waiting scene load. Destroyed objects and components are marked dead and,
 * while inFrame_ is set, parked in graveyards to be freed later. Behaviours sit in one list per
 * hook; destroying one leaves a null slot, closed up at the end of the frame so that indices hold
 * while hooks run. Changes to components are passed on to lists_, which mainCamera() reads.
 */
#include "platform/engine/engine.h"

#include "platform/engine/camera.h"
#include "platform/engine/limits.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/scenes.h"
#include "platform/engine/scheduler.h"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {
Engine* g_current = nullptr;

// A function-local static is built on first use, so services can be registered from static
// initialisers of other sources in whatever order those run.
std::vector<std::function<void()>>& frameServices() {
    static std::vector<std::function<void()>> s;
    return s;
}

std::vector<Engine::SceneCheck>& sceneChecks() {
    static std::vector<Engine::SceneCheck> s;
    return s;
}

// The index is the hook list's number throughout: 0 frame, 1 fixed step, 2 late frame, as in
// slots_, holes_ and runHook().
constexpr std::uint8_t kListHooks[3] = {kHookFrame, kHookFixedStep, kHookLateFrame};
}  // namespace

Engine::Engine() : scheduler_(std::make_unique<Scheduler>(*this)) {
    if (g_current) log::warning("engine: A second engine was created; the newest one is current");
    g_current = this;
}

Engine::~Engine() {
    // Tear everything down while this engine is still current: hooks may look
    // up other objects.
    inFrame_ = true;
    // With inFrame_ set, destroyed roots wait in the graveyard, so these pointers can still be
    // checked if a hook destroys another root first.
    auto kept = roots();
    for (SceneObject* r : kept) destroyObjectNow(r);
    scheduler_->clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    building_.clear();
    // A newer engine may have taken over, and it must stay current.
    if (g_current == this) g_current = nullptr;
}

void Engine::addFrameService(std::function<void()> service) { frameServices().push_back(std::move(service)); }

void Engine::addSceneCheck(SceneCheck check) { sceneChecks().push_back(std::move(check)); }

Engine& Engine::current() {
    if (!g_current) {
        log::error("engine: No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    out.reserve(sceneRoots_.size() + keptRoots_.size());
    for (auto& r : sceneRoots_) out.push_back(r.get());
    for (auto& r : keptRoots_) out.push_back(r.get());
    return out;
}

// Answers from the cached pointer while neither the camera list's revision nor tags_ has changed;
// otherwise it searches again.
Camera* Engine::mainCamera() {
    if (!cameras_) cameras_ = &lists_.list(std::type_index(typeid(Camera)), &isA<Camera>);
    const ComponentView<Camera> cameras(lists_.items(*cameras_));
    const std::uint64_t revision = lists_.revision(*cameras_);
    if (revision == mainCameraFor_ && tags_ == mainCameraTags_) return mainCamera_;
    // The first camera in hierarchy order is the fallback; the loop replaces it with the first
    // tagged one.
    mainCamera_ = cameras.empty() ? nullptr : cameras[0];
    for (Camera* c : cameras)
        if (c->object().tag() == "MainCamera") {
            mainCamera_ = c;
            break;
        }
    mainCameraFor_ = revision;
    mainCameraTags_ = tags_;
    return mainCamera_;
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::newObject(std::string name, SceneObject* parent, bool live) {
    // Only live objects are checked here. A parent already at the limit turns the new object into
    // a root instead of failing, so callers must not assume it sits under the parent they passed.
    if (live && parent && parent->depth() >= kMaxNestingDepth) {
        log::error("engine: object '" + name + "' not placed under '" + parent->path() +
                   "': objects nest at most " + std::to_string(kMaxNestingDepth) +
                   " levels deep; it is made a root");
        parent = nullptr;
    }
    std::unique_ptr<SceneObject> obj(new SceneObject());
    SceneObject* raw = obj.get();
    raw->name = std::move(name);
    auto t = std::make_unique<Transform>();
    raw->transform_ = t.get();
    t->object_ = raw;
    // Marked created by hand, so componentActivated() does not run onCreate on the transform.
    t->created_ = true;
    raw->components_.push_back(std::move(t));
    // An object that is not yet live is only linked under its parent or held in building_;
    // activation waits for makeLive().
    if (!live) {
        if (parent) {
            raw->parent_ = parent;
            parent->children_.push_back(std::move(obj));
        } else {
            building_.push_back(std::move(obj));
        }
        return raw;
    }
    adopt(std::move(obj), parent);
    raw->live_ = true;
    raw->refreshActive(parent ? parent->activeInHierarchy() : true);
    return raw;
}

void Engine::adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent) {
    obj->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(obj));
    } else if (obj->kept_) {
        keptRoots_.push_back(std::move(obj));
    } else {
        sceneRoots_.push_back(std::move(obj));
    }
}

// Detaches obj from whichever container owns it and hands ownership to the caller, or null when
// none holds it. Dropping the result frees the whole subtree.
std::unique_ptr<SceneObject> Engine::release(SceneObject* obj) {
    auto take = [obj](std::vector<std::unique_ptr<SceneObject>>& v) -> std::unique_ptr<SceneObject> {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->get() == obj) {
                auto out = std::move(*it);
                v.erase(it);
                return out;
            }
        return nullptr;
    };
    std::unique_ptr<SceneObject> out;
    if (obj->parent_) out = take(obj->parent_->children_);
    if (!out) out = take(sceneRoots_);
    if (!out) out = take(keptRoots_);
    if (!out) out = take(building_);
    if (out) out->parent_ = nullptr;
    return out;
}

void Engine::makeLive(SceneObject* root) {
    // Mark the whole tree live first, then activate top-down so that every
    // component of the tree exists before the first onCreate runs.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->live_ = true;
        o->activeInHierarchy_ = false;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
    root->refreshActive(root->parent_ ? root->parent_->activeInHierarchy() : true);
}

void Engine::componentActivated(Component* c) {
    if (c->destroyRequested_ || !c->life()->alive) return;
    Behaviour* b = c->isBehaviour_ ? static_cast<Behaviour*>(c) : nullptr;
    if (!c->created_) {
        // Set before the hook, so that a nested activation cannot run onCreate twice.
        c->created_ = true;
        if (b) {
            b->createdFrame_ = time_.frameCount;
            pendingFirstFrame_.emplace_back(b);
            for (int k = 0; k < 3; ++k)
                if (b->hooks_ & kListHooks[k]) {
                    // The slot remembers the behaviour's index, which lets forgetBehaviour() clear
                    // it without a search.
                    b->slots_[k] = static_cast<int>(hookLists_[k].size());
                    hookLists_[k].push_back(b);
                }
        }
        c->onCreate();
    }
    // onCreate may have disabled, deactivated or destroyed the behaviour, so its state is read
    // afresh.
    if (b && b->enabled_ && !b->enabledCalled_ && b->life()->alive && !b->destroyRequested_ &&
        b->object_->activeInHierarchy_) {
        b->enabledCalled_ = true;
        b->onEnable();
    }
}

void Engine::behaviourEnabledChanged(Behaviour* b, bool nowEnabled) {
    if (!b->created_ || !b->object_->live_ || !b->object_->activeInHierarchy_) return;
    // Lists change before the hooks, so onEnable and onDisable already find the new state in them.
    lists_.update(*b);
    // enabledCalled_ keeps the hooks paired: no second onEnable without an onDisable in between.
    if (nowEnabled && !b->enabledCalled_) {
        b->enabledCalled_ = true;
        b->onEnable();
    } else if (!nowEnabled && b->enabledCalled_) {
        b->enabledCalled_ = false;
        b->onDisable();
    }
}

void Engine::forgetBehaviour(Behaviour* b) {
    for (int k = 0; k < 3; ++k)
        if (b->slots_[k] >= 0) {
            // Nulled and not erased: runHook() may be walking this list, and erasing would shift
            // the other behaviours' slots. compactBehaviours() closes the gap.
            hookLists_[k][b->slots_[k]] = nullptr;
            b->slots_[k] = -1;
            ++holes_[k];
        }
    scheduler_->stopAll(b);
    scheduler_->cancelTimers(b);
}

void Engine::scheduleDestroy(SceneObject* obj) {
    if (!obj || obj->destroyed()) return;
    obj->destroyRequested_ = true;
    destroyObjects_.emplace_back(obj);
}

void Engine::scheduleDestroy(Component* c) {
    if (!c || c->destroyed()) return;
    if (c == &c->object().transform()) {
        log::warning("engine: A transform cannot be destroyed; destroy its object instead");
        return;
    }
    c->destroyRequested_ = true;
    // The component leaves the lists at once, while its onDisable and onDestroy wait for
    // flushDestroy().
    lists_.update(*c);
    destroyComponents_.emplace_back(c);
}

// The object's onDisable hooks come first, then each child's subtree in full, then the object's
// own onDestroy hooks, so children get onDestroy before their parent.
void Engine::destroyTree(SceneObject* obj) {
    obj->destroyRequested_ = true;
    // Switch off first (onDisable, sequences end), then run the destroy hooks.
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        // Fetched by index on each pass, because a hook may add components and make the vector
        // reallocate.
        Component* c = obj->components_[i].get();
        if (c->isBehaviour_) {
            auto* b = static_cast<Behaviour*>(c);
            scheduler_->stopAll(b);
            scheduler_->cancelTimers(b);
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                b->onDisable();
            }
        }
    }
    for (std::size_t i = 0; i < obj->children_.size(); ++i) destroyTree(obj->children_[i].get());
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        c->destroyRequested_ = true;
        lists_.update(*c);
        if (c->created_) c->onDestroy();
        // Stops sequences and timers a second time, which ends those that onDisable or onDestroy
        // started.
        if (c->isBehaviour_) forgetBehaviour(static_cast<Behaviour*>(c));
    }
}

// Hooks run while references still resolve; only then is the subtree marked dead and detached. A
// second call on a dead object does nothing.
void Engine::destroyObjectNow(SceneObject* obj) {
    if (!obj || !obj->life()->alive) return;
    destroyTree(obj);
    // References must read null from here on; the memory itself is freed at the
    // end of the frame, so callers up the stack never touch freed objects.
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->markDead();
        for (auto& c : o->components_) c->markDead();
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    if (auto owned = release(obj)) {
        // Outside a frame the tree is not parked: it is freed when owned goes out of scope.
        if (inFrame_) graveyard_.push_back(std::move(owned));
    }
}

void Engine::destroyComponentNow(Component* c) {
    if (!c || !c->life()->alive) return;
    if (c == &c->object().transform()) return;
    c->destroyRequested_ = true;
    lists_.update(*c);
    if (c->isBehaviour_) {
        auto* b = static_cast<Behaviour*>(c);
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            b->onDisable();
        }
    }
    if (c->created_) c->onDestroy();
    if (c->isBehaviour_) forgetBehaviour(static_cast<Behaviour*>(c));
    c->markDead();
    auto& list = c->object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Moved out before the erase, which would otherwise delete the component even when the
            // graveyard should hold it.
            auto owned = std::move(*it);
            list.erase(it);
            if (inFrame_) componentGraveyard_.push_back(std::move(owned));
            break;
        }
}

void Engine::keep(SceneObject* obj) {
    if (!obj) return;
    SceneObject* root = obj->root();
    if (root->kept_) return;
    // A root still being built is not in sceneRoots_; for it the mark alone makes adopt() file it
    // under the kept roots.
    root->kept_ = true;
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it)
        if (it->get() == root) {
            keptRoots_.push_back(std::move(*it));
            sceneRoots_.erase(it);
            // Kept roots rank after the scene's, so the move changes hierarchy order.
            lists_.reordered();
            return;
        }
}

// ---------------------------------------------------------------- frame

void Engine::frame(float dt) {
    inFrame_ = true;
    if (dt < 0) dt = 0;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // The cap applies before the scale: dt 0.5 with a maximum of 0.1 and a scale of 2 gives 0.2,
    // while unscaled time still advances by 0.5.
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    if (pollInput) pollInput();
    for (auto& service : frameServices()) service();

    // Fixed steps catch up with scaled time.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
        // From fixedTime 0 with a step of 0.02 and time 0.05, steps run at 0.02 and 0.04, and the
        // remaining 0.01 carries over. The 1e-9 admits a step that rounding put just past time.
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        runHook(1);
        time_.inFixedStep = false;
    }

    // Comes after the fixed steps, so a behaviour gets its first onFixedStep no sooner than the
    // frame after its first-frame step.
    runFirstFrames();
    runHook(0);
    scheduler_->resumeSequences(false);
    scheduler_->runTimers();
    runHook(2);
    if (render) render();
    scheduler_->resumeSequences(true);
    flushDestroy();

    if (pendingLoad_) {
        // A background load waits out two frames, reporting 0.45 and then 0.9, and runs at the end
        // of the third; other loads run at the end of this frame.
        if (!pendingLoad_->background || pendingLoad_->framesWaited >= 2) {
            performLoad();
        } else {
            ++pendingLoad_->framesWaited;
            if (pendingLoad_->op) pendingLoad_->op->progress = 0.45f * pendingLoad_->framesWaited;
        }
    }

    // forgetBehaviour() has already nulled the hook slots, so no hook list points at what is freed
    // here.
    graveyard_.clear();
    componentGraveyard_.clear();
    compactBehaviours();
    inFrame_ = false;
}

void Engine::runFirstFrames() {
    if (pendingFirstFrame_.empty()) return;
    // Taken as a whole, so behaviours created by these hooks join a fresh queue and not the one
    // being walked.
    auto pending = std::move(pendingFirstFrame_);
    pendingFirstFrame_.clear();
    std::vector<Ref<Behaviour>> later;
    for (auto& ref : pending) {
        Behaviour* b = ref.get();
        if (!b || b->destroyRequested_) continue;
        // A behaviour created in frame 7 is put off until frame 8; one that is inactive or
        // disabled stays queued until it is active.
        if (b->createdFrame_ >= time_.frameCount || !b->isActiveAndEnabled()) {
            later.push_back(ref);
            continue;
        }
        // Set even without a first-frame hook, because runHook() skips behaviours that lack it.
        b->firstFrameDone_ = true;
        if (b->hooks_ & kHookFirstFrame) b->onFirstFrame();
    }
    // Behaviours created during these steps were appended meanwhile.
    for (auto& r : pendingFirstFrame_) later.push_back(r);
    pendingFirstFrame_ = std::move(later);
}

void Engine::runHook(int list) {
    auto& v = hookLists_[list];
    // The size is fixed up front, so behaviours a hook appends wait for a later pass; v is indexed
    // each time because it may reallocate.
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = v[i];
        if (!b || !b->firstFrameDone_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
        switch (list) {
            case 0:
                b->onFrame();
                break;
            case 1:
                b->onFixedStep();
                break;
            default:
                b->onLateFrame();
                break;
        }
    }
}

void Engine::compactBehaviours() {
    for (int k = 0; k < 3; ++k) {
        if (holes_[k] == 0) continue;
        auto& v = hookLists_[k];
        std::size_t w = 0;
        for (std::size_t r = 0; r < v.size(); ++r)
            if (v[r]) {
                // For example, A, null, B becomes A, B in place and B's slot goes from 2 to 1;
                // creation order is kept.
                v[r]->slots_[k] = static_cast<int>(w);
                v[w++] = v[r];
            }
        v.resize(w);
        holes_[k] = 0;
    }
}

void Engine::flushDestroy() {
    // Destroying may queue more destruction; run until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moved out first, since hooks may append to the queue. An entry whose target has died
        // meanwhile reads null and is skipped.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) destroyObjectNow(o);
    }
}

// ---------------------------------------------------------------- scenes

void Engine::requestLoad(std::string name, bool background, std::shared_ptr<SceneLoadOperation> op) {
    // One request is held at a time: a later one replaces an earlier one still waiting.
    pendingLoad_ = PendingLoad{std::move(name), background, std::move(op), 0};
}

bool Engine::loadSceneNow(const std::string& name) {
    lastSceneRead_ = ReadResult();
    if (!Scenes::find(name)) {
        log::error("scenes: Scene '" + name + "' couldn't be loaded: no scene of that name");
        return false;
    }
    pendingLoad_ = PendingLoad{name, false, nullptr, 0};
    performLoad();
    // Frees what flushDestroy() parked during the load, without waiting for the end of a frame.
    graveyard_.clear();
    componentGraveyard_.clear();
    return true;
}

void Engine::performLoad() {
    PendingLoad load = std::move(*pendingLoad_);
    // Cleared before loading, so a request made by code that runs during the load is kept for
    // later.
    pendingLoad_.reset();
    auto source = Scenes::find(load.name);
    if (!source) {
        log::error("scenes: Scene '" + load.name + "' couldn't be loaded: no scene of that name");
        if (load.op) {
            load.op->failed = true;
            load.op->isDone = true;
        }
        return;
    }
    // loadSceneNow() gets here outside a frame. The flag is forced on so that destroyed objects
    // are parked, and the pointers in old stay readable until all of them have been handled.
    bool wasInFrame = inFrame_;
    inFrame_ = true;
    std::vector<SceneObject*> old;
    // Copied, because destroyObjectNow() erases from sceneRoots_.
    for (auto& r : sceneRoots_) old.push_back(r.get());
    for (SceneObject* o : old) destroyObjectNow(o);
    graveyard_.clear();
    componentGraveyard_.clear();
    sceneName_ = source->name;
    SceneReader::Result result;
    SceneReader::loadScene(source->text, source->path.empty() ? source->name : source->path, result);
    // Checks may add issues, so logging waits for them, and the result is moved away only after it
    // is logged.
    for (const SceneCheck& check : sceneChecks()) check(result.roots, result.read);
    result.read.logIssues();
    lastSceneRead_ = std::move(result.read);
    // Destruction requested during the load is carried out before the operation reports completion
    // and the loaded event fires.
    flushDestroy();
    inFrame_ = wasInFrame;
    if (load.op) {
        load.op->progress = 1;
        load.op->isDone = true;
    }
    Scenes::loaded().invoke(sceneName_);
}

void Engine::quit() {
    if (quit_) return;
    // Set before the hooks, so an onQuit that calls quit() again returns at once.
    quit_ = true;
    // Collected before the first onQuit, since a hook may change the tree; a component destroyed
    // meanwhile reads null.
    std::vector<Ref<Component>> all;
    std::vector<SceneObject*> stack;
    for (SceneObject* r : roots()) stack.push_back(r);
    // Depth-first in hierarchy order.
    std::reverse(stack.begin(), stack.end());
    // Roots A and B with C under A are visited as A, C, B.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            if (c->created_) all.emplace_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& r : all)
        if (Component* c = r.get()) c->onQuit();
}

// Needs a running engine, as Engine::current() aborts without one; the screen getters below do
// too.
Scheduler& Scheduler::current() { return Engine::current().scheduler(); }

// ---------------------------------------------------------------- screen

int Screen::currentWidth() { return Engine::current().screen().width; }
int Screen::currentHeight() { return Engine::current().screen().height; }
float Screen::currentDpi() { return Engine::current().screen().dpi; }

}  // namespace engine
