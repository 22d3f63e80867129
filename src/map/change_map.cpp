/*
 * Fades the map picture from one period to another and keeps the blend on a material of its own. A
 * click checks the period, builds the material with the old and new pictures, gives it to the
 * image and starts a sequence that raises the blend frame by frame. The static flag turns clicks
 * away while a fade runs, so whichever way a fade ends, the switcher that set the flag must clear
 * it.
 */
#include "map/change_map.h"

#include "model/outline_manager.h"
#include "platform/assets/shader.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/wake.h"
#include "platform/ui/image.h"

#include <memory>

namespace Kovra {

bool ChangeMap::SwitchIsRunning = false;

// Periods count from 1: with three maps, 3 gives maps[2], while 0 and 4 give null. A texture that
// did not load also gives null.
engine::Texture* ChangeMap::mapOf(std::int32_t epoque) const {
    if (epoque < 1 || static_cast<std::size_t>(epoque) > maps.size()) return nullptr;
    return maps[static_cast<std::size_t>(epoque) - 1].get();
}

void ChangeMap::onCreate() {
    // The last period counts as the one shown at the start. An empty list leaves 0, which mapOf
    // answers with null.
    currentEpoque = static_cast<std::int32_t>(maps.size());
    engine::Image* img = object().getComponent<engine::Image>();
    if (!img || maps.empty()) return;
    if (engine::Material* m = img->material.get()) m->setTexture("_Texture2", maps.back());
}

void ChangeMap::onDisable() {
    // A switcher that is not fading must leave the shared flag alone, or it would let clicks
    // through during another switcher's fade.
    if (!fading_) return;
    fading_ = false;
    SwitchIsRunning = false;
    currentBlendTime = 0;
}

void ChangeMap::onDestroy() { onDisable(); }

void ChangeMap::onEpoqueButtonClick(std::int32_t mapId) {
    if (SwitchIsRunning) return;
    if (OutlineManager* outline = OutlineManager::instance.get()) outline->onButtonClick();
    engine::Image* img = object().getComponent<engine::Image>();
    if (!img) return;
    if (mapId < 1 || static_cast<std::size_t>(mapId) > maps.size()) {
        engine::log::warning("map: " + object().path() + " has no map picture for period " +
                             std::to_string(mapId) + " (" + std::to_string(maps.size()) + " in its list)");
        return;
    }
    engine::Texture* target = mapOf(mapId);
    if (!target) return;  // its picture did not load; the scene's reader named the file
    auto shader = engine::Shaders::find(kShader);
    if (!shader) {
        engine::log::error(std::string("map: the shader ") + kShader +
                           " is not known: the map does not change period");
        return;
    }
    auto m = std::make_shared<engine::Material>("MapSwitcher", shader);
    m->setTexture("_Texture2", maps[static_cast<std::size_t>(mapId) - 1]);
    // The outgoing picture has to be read here, because the sequence overwrites currentEpoque as
    // soon as it runs.
    if (mapOf(currentEpoque)) m->setTexture("_MainTex", maps[static_cast<std::size_t>(currentEpoque) - 1]);
    m->setFloat("_Blend", 0);
    material_ = engine::AssetRef<engine::Material>(m);
    img->material = material_;
    engine::log::info("switching to " + target->name());
    startSequence(switchCameraBlend(this, mapId));
    if (OutlineManager* outline = OutlineManager::instance.get()) outline->onButtonClick();
}

engine::Sequence ChangeMap::switchCameraBlend(ChangeMap* self, std::int32_t mapId) {
    self->currentEpoque = mapId;
    SwitchIsRunning = true;
    self->fading_ = true;
    while (self->currentBlendTime < self->epoqueSwitchDuration) {
        self->currentBlendTime += engine::Time::deltaTime();
        // With a duration of 2, half a second gives a blend of 0.25. The last step may overshoot,
        // say to 2.02, and is held at 1.
        if (engine::Material* m = self->material_.get())
            m->setFloat("_Blend", std::min(1.0f, self->currentBlendTime / self->epoqueSwitchDuration));
        engine::wake::requestFrame();
        co_await engine::nextFrame();
    }
    // Both slots now hold the new picture, so the image looks the same at whatever blend value
    // follows.
    if (engine::Material* m = self->material_.get())
        m->setTexture("_MainTex", self->maps[static_cast<std::size_t>(mapId) - 1]);
    SwitchIsRunning = false;
    self->fading_ = false;
    engine::log::info("isswitchrunning False");
    // The next fade adds to this same counter and would end at once if it kept its final value.
    self->currentBlendTime = 0;
    co_await engine::nextFrame();
}

void ChangeMap::bind() {
    engine::RunState::add(SwitchIsRunning);
    engine::Registry::add<ChangeMap>("ChangeMap", "Behaviour")
        .field("maps", &ChangeMap::maps)
        .op("onEpoqueButtonClick", &ChangeMap::onEpoqueButtonClick);
}

void ChangeMapBlend::onFirstFrame() {
    if (engine::Material* m = mapMaterial.get()) m->setFloat("_Blend", 0);
}

void ChangeMapBlend::UpdateBlend(float blend) {
    if (engine::Material* m = mapMaterial.get()) m->setFloat("_Blend", blend);
}

void ChangeMapBlend::bind() {
    engine::Registry::add<ChangeMapBlend>("ChangeMapBlend", "Behaviour")
        .field("mapMaterial", &ChangeMapBlend::mapMaterial)
        .op("UpdateBlend", &ChangeMapBlend::UpdateBlend);
}

}  // namespace Kovra
