/*
 * Implements the small start-up components and the two app-wide events. The components act once,
 * in onCreate or onFirstFrame, and pass their results on through Data360Manager's static values or
 * their own static references. bind() makes each type known to the registry by name.
 */
#include "core/scene_flow.h"

#include "core/data360_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"

engine::Ref<dontDestroyOnLoad> dontDestroyOnLoad::_instance;
engine::Ref<myOnApplicationQuit> myOnApplicationQuit::instance;

void dontDestroyOnLoad::onCreate() {
    // The first component claims the empty slot; a later one removes its whole object, not just
    // itself.
    if (_instance && _instance.get() != this)
        engine::destroy(&object());
    else
        _instance = this;
    // Also for the copy: it goes at the end of the frame, wherever it is kept.
    engine::keepAcrossLoads(&object());
}

engine::Event<std::int32_t>& Event_Manager::OnTap() {
    // Created on first use, so handlers can subscribe before any Event_Manager component exists.
    static engine::Event<std::int32_t> event;
    return event;
}

engine::Event<>& Event_Manager::OnChangeArea() {
    static engine::Event<> event;
    return event;
}

void Event_Manager::OnTapActions(std::int32_t tapCount) { OnTap().invoke(tapCount); }

void Event_Manager::OnChangeAreaActions() { OnChangeArea().invoke(); }

void SceneLoader::onFirstFrame() {
    engine::Scenes::load(Data360Manager::sceneToLoad.empty() ? std::string("VR menu")
                                                             : Data360Manager::sceneToLoad);
}

// Set at creation because TagManager::onFirstFrame reads the flag to choose between the tags
// "casque" and "tablette".
void GearBuildSettings::onCreate() { Data360Manager::gearBuild = true; }

void frameonstart::onCreate() {
    auto* video = object().getComponent<engine::VideoPlayer>();
    // Stored even when the object has no video, in which case player reads null and the seek is
    // skipped.
    player = video;
    if (video) video->seekFrame(kStartFrame);
}

void myOnApplicationQuit::onCreate() {
    if (!instance)
        instance = this;
    else if (instance.get() != this)
        engine::destroy(&object());
}

void dontDestroyOnLoad::bind() {
    engine::RunState::add(_instance);
    engine::Registry::add<dontDestroyOnLoad>("dontDestroyOnLoad", "Behaviour");
}

void Event_Manager::bind() {
    // Scenes call these by the static methods' names, but the operations are bound to the member
    // functions that forward to them.
    engine::Registry::add<Event_Manager>("Event_Manager", "Behaviour")
        .op("OnTapActions", &Event_Manager::raiseTap)
        .op("OnChangeAreaActions", &Event_Manager::raiseChangeArea);
}

void SceneLoader::bind() { engine::Registry::add<SceneLoader>("SceneLoader", "Behaviour"); }

void GearBuildSettings::bind() { engine::Registry::add<GearBuildSettings>("GearBuildSettings", "Behaviour"); }

void frameonstart::bind() { engine::Registry::add<frameonstart>("frameonstart", "Behaviour"); }

void myOnApplicationQuit::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<myOnApplicationQuit>("myOnApplicationQuit", "Behaviour");
}
