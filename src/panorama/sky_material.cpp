/*
 * Replaces the main camera's sky with a material taken from an asset archive. Both components pass
 * through showSkyMaterial, which loads the material, rebinds its shader and assigns it to the
 * camera. ChangeSkybox gets its archive by download at start or from the content folder on
 * request, while LoadCameraSkybox uses fixed names and also starts a clip.
 */
#include "panorama/sky_material.h"

#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "panorama/switch360.h"
#include "platform/assets/shader.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <functional>

namespace Kovra {

void rebindShader(engine::Material& material) {
    if (auto shader = engine::Shaders::find(material.shaderName())) material.setShader(shader);
}

// Falls back to the engine's main camera when there is no hub or the hub has no camera; the result
// can still be null.
engine::Camera* mainCamera() {
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::Camera* cam = hub->mainCam.get()) return cam;
    return engine::Camera::main();
}

// Also returns false, with a warning, when the material loads but there is no camera to show it.
bool showSkyMaterial(engine::AssetArchive& archive, const std::string& materialName) {
    engine::AssetRef<engine::Material> material = archive.loadAsset<engine::Material>(materialName);
    if (!material) return false;  // the archive said why
    rebindShader(*material);
    engine::Camera* cam = mainCamera();
    if (!cam) {
        engine::log::warning("panorama: no camera shows the sky material " + materialName + " of " +
                             archive.path());
        return false;
    }
    cam->skyMaterial = material;
    return true;
}

// Stores the camera's Switch360, if it has one, then starts the download as a sequence so the
// frame is not held up.
void ChangeSkybox::onFirstFrame() {
    if (engine::Camera* cam = mainCamera()) CamMat = cam->object().getComponent<Switch360>();
    startSequence(loadFromInternet(this, url, 1));
}

// Takes the url by value: the sequence keeps its own copy while suspended, so a later change to
// the field does not affect a running download.
engine::Sequence ChangeSkybox::loadFromInternet(ChangeSkybox*, std::string url, int poiNumber) {
    auto request = engine::AssetArchive::loadFromCacheOrDownload(url, 1);
    // The lambda holds its own copy of the request handle, used to poll for completion.
    const engine::WaitUntil done =
        engine::untilSignalled(std::function<bool()>([request] { return request->isDone(); }));
    co_await done;
    std::shared_ptr<engine::AssetArchive> archive = request->archive();
    if (!archive) co_return;  // the download said why
    showSkyMaterial(*archive, "POI_" + std::to_string(poiNumber) + ".mat");
    // Added whether or not the sky could be shown, since the result of showSkyMaterial is not
    // used.
    Data360Manager::AssetToUnload.emplace_back(archive);
}

// The prefix is lower case in the archive name and upper case in the material name: 3 gives
// "poi_3.assetbundle" and "POI_3.mat". An archive that does not open leaves the sky unchanged.
void ChangeSkybox::loadSkybox(int poiNumber) {
    const std::string n = std::to_string(poiNumber);
    auto archive = engine::AssetArchive::openFromContent("poi_" + n + ".assetbundle");
    if (!archive) return;
    showSkyMaterial(*archive, "POI_" + n + ".mat");
    Data360Manager::AssetToUnload.emplace_back(archive);
}

void ChangeSkybox::bind() {
    engine::Registry::add<ChangeSkybox>("ChangeSkybox", "Behaviour")
        .field("url", &ChangeSkybox::url)
        .op("loadSkybox", &ChangeSkybox::loadSkybox);
}

// Sky and sound are independent: without the sky archive the clip is still tried.
void LoadCameraSkybox::onFirstFrame() {
    if (auto sky = engine::AssetArchive::openFromContent("POI.assetbundle"))
        showSkyMaterial(*sky, "POI_1.mat");
    auto audio = engine::AssetArchive::openFromContent("Audio.assetbundle");
    if (!audio) return;
    clip = audio->loadAsset<engine::AudioClip>("FR_TOR0_audio1.mp3");
    if (clip) playOnMainAudioSource();
}

// Needs a non-null clip, as the warning below reads its name; onFirstFrame checks this before
// calling.
void LoadCameraSkybox::playOnMainAudioSource() {
    engine::AudioSource* audio = mainAudioSource();
    if (!audio) {
        engine::log::warning("panorama: the main camera has no AudioSource: LoadCameraSkybox's " +
                             clip->name() + " is not played");
        return;
    }
    audio->setClip(clip);
    audio->play();
}

void LoadCameraSkybox::bind() { engine::Registry::add<LoadCameraSkybox>("LoadCameraSkybox", "Behaviour"); }

}  // namespace Kovra
