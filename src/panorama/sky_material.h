#pragma once
// Ready-made sky materials on the main camera, instead of period faces:
// ChangeSkybox (a downloaded archive, or one of the content folder) and
// LoadCameraSkybox (a fixed archive and a fixed commentary clip).

#include "platform/assets/asset_archive.h"
#include "platform/assets/audio_clip.h"
#include "platform/assets/material.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <string>

namespace engine {
class Camera;
}

namespace Kovra {

class Switch360;

// Puts the shader of the material's shader name, as the app knows it, on the
// material; a name the app does not know leaves the material as loaded.
void rebindShader(engine::Material& material);

// The camera of the current scene: the hub's, else the scene's main camera.
engine::Camera* mainCamera();

// Makes the material `materialName` of `archive` the main camera's sky. False
// (and one log line naming the archive) when the archive has no such material.
bool showSkyMaterial(engine::AssetArchive& archive, const std::string& materialName);

class ChangeSkybox : public engine::Behaviour {
public:
    std::string url;                // a downloadable archive, set in the scene
    engine::Ref<Switch360> CamMat;  // the main camera's period blender

    void onFirstFrame() override;
    // The sky material "POI_" + n + ".mat" of the content folder's archive
    // "poi_" + n + ".assetbundle".
    void loadSkybox(int poiNumber);

    static void bind();

private:
    static engine::Sequence loadFromInternet(ChangeSkybox* self, std::string url, int poiNumber);
};

class LoadCameraSkybox : public engine::Behaviour {
public:
    // The sample commentary, for the main audio source.
    engine::AssetRef<engine::AudioClip> clip;

    void onFirstFrame() override;
    // Hands the clip to the audio source of the main camera and starts it (one
    // line when the camera has none).
    void playOnMainAudioSource();

    static void bind();
};

}  // namespace Kovra
