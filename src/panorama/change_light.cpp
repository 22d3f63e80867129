/*
 * Loads the sky faces and the sung clip for a POI at the time of day chosen on a slider, and puts
 * the faces into the sky material of the panorama's camera. loadLight() does all of it within the
 * call, while startLoadPanoAsync() opens the archive in the background and sets the front face
 * alone. The open archives are static, so they are shared by all instances and outlive the object
 * that loaded them.
 */
#include "panorama/change_light.h"

#include "core/data360_manager.h"
#include "panorama/switch360.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/ui/slider.h"

#include <cmath>
#include <ctime>

namespace Kovra {

engine::AssetRef<engine::AssetArchive> ChangeLight::currentSkybox;
engine::AssetRef<engine::AssetArchive> ChangeLight::currentChant;
bool ChangeLight::playOnCadranAppear = false;

namespace {

// Unloads the archive together with the assets loaded from it, then empties the reference. An
// empty reference passes through unharmed.
void unloadArchive(engine::AssetRef<engine::AssetArchive>& archive) {
    if (engine::AssetArchive* a = archive.get()) a->unload(true);
    archive.reset();
}

// The hub's camera comes first and the engine's main camera is the fallback. The result is null
// without a camera or a sky, which setCubeTexture() accepts.
engine::Material* skyMaterial() {
    engine::Camera* cam = nullptr;
    if (Data360Manager* hub = Data360Manager::instance.get()) cam = hub->mainCam.get();
    if (!cam) cam = engine::Camera::main();
    return cam ? cam->skyMaterial.get() : nullptr;
}

std::string contentPath(const std::string& rel) { return engine::Settings::contentDir() + "/" + rel; }

}  // namespace

void ChangeLight::onCreate() {
    // The static references may still hold the archives of an earlier instance, so a new one
    // starts by releasing them.
    unloadArchive(currentSkybox);
    unloadArchive(currentChant);
}

void ChangeLight::onFirstFrame() {
    // The sundial panel shows the slider again near the POI's last period.
    engine::Transform* parent = transform().parent();
    if (engine::Transform* grand = parent ? parent->parent() : nullptr) grand->object().setActive(false);
    object().setActive(false);
}

// Rounds to the nearest whole step, halves away from zero: 2.5 gives 3. A missing slider gives 0,
// which has no entry in chantName.
int ChangeLight::sliderValue() const {
    const engine::Slider* slider = object().getComponent<engine::Slider>();
    return slider ? static_cast<int>(std::lround(slider->value())) : 0;
}

void ChangeLight::loadLight() {
    const int v = sliderValue();
    const std::string n = std::to_string(Data360Manager::POInum);
    const std::string value = std::to_string(v);
    engine::log::info("plyaing one hsot ");
    // The old archives go before the new ones are opened, so that both sets are not held at once.
    unloadArchive(currentSkybox);
    unloadArchive(currentChant);

    // Archive and texture names differ by one underscore: for POI 3 and value 5 the archive is
    // "POI_3_5.assetbundle" and its first texture "POI3_5_1".
    const std::string faces = "POI_" + n + "_" + value + ".assetbundle";
    currentSkybox = engine::AssetArchive::openFromContent(faces);

    // The lower bound matters as much as the upper: with v at 0, v - 1 converted to an unsigned
    // index would wrap to a huge number.
    if (v >= 1 && v <= static_cast<int>(chantName.size())) {
        const std::string& name = chantName[std::size_t(v - 1)];
        currentChant = engine::AssetArchive::openFromContent(name + ".assetbundle");
        if (engine::AssetArchive* a = currentChant.get()) chant = a->loadAsset<engine::AudioClip>(name);
        // The slider's own audio source takes the chant; the sundial panel starts it.
        if (auto* audio = object().getComponent<engine::AudioSource>()) audio->setClip(chant);
    } else {
        engine::log::warning("ChangeLight: slider value " + value + " has no entry in chantName (" +
                             std::to_string(chantName.size()) + " entries)");
    }
    playOnCadranAppear = true;

    // Faces are numbered from 1. If the archive did not open, each slot is given an empty texture,
    // so no face of the earlier value is left in place.
    for (int face = 1; face <= 6; ++face) {
        engine::AssetArchive* a = currentSkybox.get();
        textest =
            a ? a->loadAsset<engine::Texture>("POI" + n + "_" + value + "_" + std::to_string(face)) : nullptr;
        engine::log::debug("loading " + contentPath("POI_" + n + "_" + value));
        setCubeTexture(skyMaterial(), textest, face);
    }
}

void ChangeLight::startLoadPanoAsync() {
    // The POI and the slider value are read here and passed by value, so moving the slider during
    // the load does not change which archive is requested.
    startSequence(LoadSkybox(this, Data360Manager::POInum, sliderValue()));
}

engine::Sequence ChangeLight::LoadSkybox(ChangeLight* self, int poi, int value) {
    const std::string n = std::to_string(poi), v = std::to_string(value);
    auto request = engine::AssetArchive::openInBackground(contentPath("POI_" + n + "_" + v + ".assetbundle"));
    // The condition captures its own copy of `request`, so it does not depend on a reference to
    // the local while the sequence is suspended.
    const engine::WaitUntil done =
        engine::untilSignalled(std::function<bool()>([request] { return request->isDone(); }));
    co_await done;
    // An error is only logged here. The null check on the archive below is what ends the sequence.
    if (!request->error().empty()) engine::log::info(request->error());
    currentSkybox = request->archive();
    co_await engine::nextFrame();
    // Read from the static again after the pause, because loadLight() or a new instance may have
    // replaced or released the archive in between.
    engine::AssetArchive* a = currentSkybox.get();
    if (!a) co_return;
    engine::log::info("loading asset POI_" + n + "_" + v + "_1");
    // The archive decodes on its own threads inside the call; the front face
    // alone is small enough for one frame.
    self->textest = a->loadAsset<engine::Texture>("POI" + n + "_" + v + "_1");
    setCubeTexture(skyMaterial(), self->textest, 1);
}

// Does nothing without a material, or when faceProperty() has no name for the face.
void ChangeLight::setCubeTexture(engine::Material* m, const engine::AssetRef<engine::Texture>& t, int face) {
    const std::string property = Switch360::faceProperty(face, 2);
    if (!m || property.empty()) return;
    m->setTexture(property, t);
}

// The upper bounds are inclusive and the bands uneven. Hour 13 fails the test for 12 and passes
// the one for 14, giving 6; hours 18 to 23 fall through to 8.
int ChangeLight::sliderValueForHour(int h) {
    if (h <= 2) return 1;
    if (h <= 4) return 2;
    if (h <= 6) return 3;
    if (h <= 9) return 4;
    if (h <= 12) return 5;
    if (h <= 14) return 6;
    if (h <= 17) return 7;
    return 8;
}

int ChangeLight::timeToSliderValue() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Only the hour counts, so 14:59 still gives 6.
    return sliderValueForHour(tm.tm_hour);
}

void ChangeLight::bind() {
    using engine::RunState;
    RunState::add(currentSkybox);
    RunState::add(currentChant);
    RunState::add(playOnCadranAppear);
    engine::Registry::add<ChangeLight>("ChangeLight", "Behaviour")
        .field("chantName", &ChangeLight::chantName)
        .op("loadLight", &ChangeLight::loadLight)
        .op("startLoadPanoAsync", &ChangeLight::startLoadPanoAsync)
        .op("OnPointerUp", &ChangeLight::OnPointerUp)
        .op("unloadAsset", &ChangeLight::unloadAsset)
        .op("changeLight", &ChangeLight::changeLight);
}

}  // namespace Kovra
