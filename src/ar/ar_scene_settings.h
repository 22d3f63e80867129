#pragma once
// The settings of the image-recognition scene: the POI that opened it and the
// instruction of the AR picto that did, and the scene's loading panel, hidden
// once the scene is there. One serves the whole run: the first one created
// becomes `instance` (the home scene's long-lived objects carry it, so an AR
// picto of any panorama finds it); a later one, brought by a scene, removes
// its own object at the end of the frame.
//
//   <object name="Managers"> ... <ARSceneSettings/> <dontDestroyOnLoad/> </object>
//   <object name="Loading" tag="LOADING"> ... </object>   in SCENE_RECONNAISSANCE

#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

#include <cstdint>
#include <string>

namespace Kovra {

class PictoVuforia;

class ARSceneSettings : public engine::Behaviour {
public:
    static engine::Ref<ARSceneSettings> instance;

    std::int32_t poiIndex = 0;
    std::string ARText_consigne;
    engine::Ref<engine::Transform> chargementPanel;

    // Copies the AR picto's POI and instruction.
    void setARScene(const PictoVuforia& picto);
    // Finds the object tagged "LOADING" and hides it.
    void init();

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override;
    void onDisable() override;

    static void bind();

private:
    engine::Connection sceneLoaded_;
};

// The AR picto's tap, once the AR scene exists: the "vuforia" tag of the POI,
// the settings, and the recognition scene.
void openARScene(const PictoVuforia& picto);

}  // namespace Kovra
