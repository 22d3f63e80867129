#pragma once
// The engine: the frame loop, the objects of the active scene and those kept
// across loads, time, screen, and scene loading. One Engine exists at a time
// (created by the backend, or by a test harness).
//
// Frame order: input → fixed steps → first-frame steps → onFrame → sequences
// waiting for a frame or for time → onLateFrame → render → sequences waiting for
// the end of the frame → end-of-frame destruction → a requested scene load.

#include "platform/engine/component_lists.h"
#include "platform/engine/event.h"
#include "platform/engine/input.h"
#include "platform/engine/read_result.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"
#include "platform/engine/wake.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Component;
class Behaviour;
class Camera;

class Scheduler;

struct Screen {
    int width = 1920;
    int height = 1080;
    float dpi = 160;
    bool fullScreen = false;
    static int currentWidth();
    static int currentHeight();
    static float currentDpi();
};

// A scene load in progress (single or in the background).
struct SceneLoadOperation {
    std::string name;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // One frame with `dt` seconds of unscaled time since the previous one.
    void frame(float dt);
    // What the frame loop may do after this frame: run another soon, or sleep
    // until a time or the next input (see wake.h). Call once after each frame.
    WakeState wakeState();
    // Runs the quit steps (onQuit on every component) once.
    void quit();
    bool hasQuit() const { return quit_; }
    // Set by components that want the app to end (the backend ends its loop).
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    Screen& screen() { return screen_; }

    // Roots of the active scene followed by the kept objects.
    std::vector<SceneObject*> roots() const;
    const std::string& activeSceneName() const { return sceneName_; }

    // The components of type T (or of a type derived from it) that are active
    // and enabled in the running world, in hierarchy order (component_lists.h).
    // The engine keeps the list from the first call on, as components come
    // and go; a call costs nothing when nothing moved.
    template <class T>
    ComponentView<T> activeComponents() {
        return ComponentView<T>(lists_.items(lists_.list(std::type_index(typeid(T)), &isA<T>)));
    }
    // Bumped whenever activeComponents<T>() changes.
    template <class T>
    std::uint64_t activeComponentsRevision() {
        return lists_.revision(lists_.list(std::type_index(typeid(T)), &isA<T>));
    }
    // The main camera (Camera::main()): the first active, enabled camera
    // tagged "MainCamera", else the first active, enabled one; null when
    // none. Kept until cameras come or go or a tag changes.
    Camera* mainCamera();

    // Called between late frame and the end-of-frame sequences to draw.
    std::function<void()> render;
    // Called at the start of each frame, before updates, to fill input.
    std::function<void()> pollInput;
    // Engine-wide services run at the start of every frame of every engine,
    // after input (for instance handing finished background loads to the
    // main thread). Registered once per process.
    static void addFrameService(std::function<void()> service);
    // Engine-wide checks of every scene as it loads, once its objects exist
    // and before its issues are logged: a library that knows what a scene
    // needs (the UI: an event system for its controls) adds what is missing
    // to the scene's issues (the scene's objects, the issues to add to).
    // Registered once per process.
    using SceneCheck = std::function<void(const std::vector<SceneObject*>& roots, ReadResult& read)>;
    static void addSceneCheck(SceneCheck check);

    // --- scene loading (see Scenes for the app-facing calls) ---
    // Loads a scene at once, outside the frame loop (start-up, tests). False
    // when there is no scene of that name.
    bool loadSceneNow(const std::string& name);
    // What the scene reader found wrong in the last scene loaded (logged as it
    // loaded; empty when it read cleanly).
    const ReadResult& lastSceneRead() const { return lastSceneRead_; }
    void requestLoad(std::string name, bool background, std::shared_ptr<SceneLoadOperation> op);

private:
    // The bookkeeping of objects and components, for the engine's own types: the
    // app creates, parents and destroys objects through SceneObject, Transform
    // and the destroy calls, and starts sequences and timers through Behaviour.
    friend class SceneObject;
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    friend class Scheduler;
    friend struct SceneReaderAccess;
    friend void destroy(SceneObject*);
    friend void destroy(Component*);
    friend void destroyNow(SceneObject*);
    friend void destroyNow(Component*);
    friend void keepAcrossLoads(SceneObject*);

    SceneObject* newObject(std::string name, SceneObject* parent, bool live);
    void adopt(std::unique_ptr<SceneObject> obj, SceneObject* parent);
    std::unique_ptr<SceneObject> release(SceneObject* obj);
    void makeLive(SceneObject* root);
    void componentActivated(Component* c);
    void behaviourEnabledChanged(Behaviour* b, bool nowEnabled);
    void scheduleDestroy(SceneObject* obj);
    void scheduleDestroy(Component* c);
    void destroyObjectNow(SceneObject* obj);
    void destroyComponentNow(Component* c);
    void forgetBehaviour(Behaviour* b);
    void keep(SceneObject* root);
    Scheduler& scheduler() { return *scheduler_; }

    void runFirstFrames();
    void runHook(int list);
    void flushDestroy();
    void performLoad();
    void compactBehaviours();
    void destroyTree(SceneObject* obj);
    template <class T>
    static bool isA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }

    // Before the objects: their components leave the lists as they go.
    ComponentLists lists_{*this};
    ComponentLists::List* cameras_ = nullptr;
    Camera* mainCamera_ = nullptr;
    std::uint64_t mainCameraFor_ = ~std::uint64_t{0};  // the camera list's revision it was found in
    std::uint64_t mainCameraTags_ = 0;                 // tags_ it was found with
    std::uint64_t tags_ = 0;                           // bumped when an object's tag changes

    TimeState time_;
    InputState input_;
    Screen screen_;
    std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
    std::vector<std::unique_ptr<SceneObject>> keptRoots_;
    std::vector<std::unique_ptr<SceneObject>> building_;  // roots being read, not yet live
    std::vector<Behaviour*> hookLists_[3];                // frame, fixed, late: in creation order
    std::vector<Ref<Behaviour>> pendingFirstFrame_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::unique_ptr<Scheduler> scheduler_;
    std::string sceneName_;
    ReadResult lastSceneRead_;
    struct PendingLoad {
        std::string name;
        bool background;
        std::shared_ptr<SceneLoadOperation> op;
        int framesWaited = 0;
    };
    std::optional<PendingLoad> pendingLoad_;
    bool quit_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    int holes_[3] = {0, 0, 0};
};

}  // namespace engine
