/*
 * Turns a POI number into shared state, tags and possibly a scene change. loadScene stores the
 * number in the hub, records the visit in the tag store when there is one, then either shows the
 * score or asks the engine for the scene that sceneFor names.
 */
#include "core/custom_scene_manager.h"

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scenes.h"

engine::Ref<CustomSceneManager> CustomSceneManager::instance;

void CustomSceneManager::onCreate() {
    // The first one serves; later ones stay but do not replace it.
    if (!instance) instance = this;
}

std::string CustomSceneManager::currentSceneName() const { return engine::Scenes::activeName(); }

std::string CustomSceneManager::sceneFor(std::int32_t poiIndex) {
    // 0 and 8, for example, match no case and give an empty name, so loadScene records them but
    // loads nothing.
    if (poiIndex >= 1 && poiIndex <= 6) return "pano360";
    switch (poiIndex) {
        case 7:
            return "SCENE_EXPOSITION";
        case -1:
            return "SCENE_PLAN";
        case -2:
            return "SCENE_ACCUEIL";
        default:
            return {};
    }
}

void CustomSceneManager::loadScene(std::int32_t poiIndex) {
    // Set before the load is requested, because the hub's scene-load hook builds the panorama path
    // from it.
    Data360Manager::POInum = poiIndex;
    const std::string n = std::to_string(poiIndex);
    // These run their refresh passes and records in the scene being left.
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) {
        // For poiIndex 3 this stores poinum=poi3 and the keyless tag poi3_visited.
        store->AddTag("poinum", "poi" + n);
        store->AddTag("poi" + n + "_visited");
        store->AddTag("epoque", "epoque1");
    }
    if (poiIndex == -3) {
        if (UiHub* hub = UiHub::serving.get())
            hub->ShowScore();
        else
            engine::log::info("loadScene(-3): no UI hub in this scene to show the score");
        return;
    }
    const std::string scene = sceneFor(poiIndex);
    if (!scene.empty()) engine::Scenes::load(scene);
}

void CustomSceneManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<CustomSceneManager>("CustomSceneManager", "Behaviour")
        .op("loadScene", &CustomSceneManager::loadScene);
}
