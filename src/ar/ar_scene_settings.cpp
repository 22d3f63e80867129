/*
 * Carries the choice made on an AR picto into the recognition scene. Opening that scene first
 * records the POI as a tag and in the run's single settings object, then requests the load. When
 * the scene reports that it has loaded, the settings object hides the loading panel.
 */
#include "ar/ar_scene_settings.h"

#include "core/tag_manager.h"
#include "panorama/picto_links.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"

namespace Kovra {

namespace {
// Used both to load the scene and to recognise its loaded event; if the two names differed, the
// loading panel would stay visible.
const char* const kScene = "SCENE_RECONNAISSANCE";
}

engine::Ref<ARSceneSettings> ARSceneSettings::instance;

void ARSceneSettings::onCreate() {
    if (!instance) instance = this;
    if (instance.get() != this) engine::destroy(&object());
}

// A surplus copy being destroyed must not clear the reference to the one in use.
void ARSceneSettings::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void ARSceneSettings::onEnable() {
    sceneLoaded_ = engine::Scenes::loaded().addListener([this](const std::string& name) {
        if (name == kScene) init();
    });
}

// Replacing the connection with an empty one drops the listener, whose lambda holds this object's
// pointer.
void ARSceneSettings::onDisable() { sceneLoaded_ = engine::Connection(); }

// The values are copied, so nothing here depends on the picto afterwards.
void ARSceneSettings::setARScene(const PictoVuforia& picto) {
    poiIndex = picto.poiIndex;
    ARText_consigne = picto.ARText_consigne;
}

void ARSceneSettings::init() {
    engine::SceneObject* loading = engine::SceneObject::findWithTag("LOADING");
    if (!loading) {
        engine::log::warning("ar: the AR scene has no object tagged \"LOADING\" to hide");
        return;
    }
    chargementPanel = &loading->transform();
    loading->setActive(false);
}

void ARSceneSettings::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ARSceneSettings>("ARSceneSettings", "Behaviour")
        .field("poiIndex", &ARSceneSettings::poiIndex)
        .field("ARText_consigne", &ARSceneSettings::ARText_consigne)
        .field("chargementPanel", &ARSceneSettings::chargementPanel)
        .op("init", &ARSceneSettings::init);
}

// Tag and settings are written before the load, so the new scene can find them. POI 5 gives the
// tag "vuforia5" under "vuforia". A missing tag store is passed over silently and missing settings
// only log a warning; the scene is requested either way.
void openARScene(const PictoVuforia& picto) {
    if (TagManager* store = TagManager::instance.get())
        store->AddTag("vuforia", "vuforia" + std::to_string(picto.poiIndex));
    if (ARSceneSettings* settings = ARSceneSettings::instance.get())
        settings->setARScene(picto);
    else
        engine::log::warning("ar: no ARSceneSettings serves this run: the AR scene opens without the POI " +
                             std::to_string(picto.poiIndex) + " recorded");
    engine::Scenes::load(kScene);
}

}  // namespace Kovra
