#pragma once
// The map picture's period switcher, driven by the period buttons: a click
// cross-fades, in a fixed time, from the period shown to the one chosen, on
// a fresh "Unlit/MapSwitcher" material ("_MainTex" at blend 0, "_Texture2" at
// 1). A click during a cross-fade is lost, not queued. Also the plain
// slider-to-blend link of a map material (ChangeMapBlend).

#include "platform/assets/material.h"
#include "platform/assets/texture.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/sequence.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
}

namespace Kovra {

class ChangeMap : public engine::Behaviour {
public:
    static constexpr const char* kShader = "Unlit/MapSwitcher";

    // One texture per period, period 1 first.
    std::vector<engine::AssetRef<engine::Texture>> maps;
    // A cross-fade is under way (shared by every switcher).
    static bool SwitchIsRunning;

    void onCreate() override;
    // A cross-fade abandoned with its switcher (a scene change, the map
    // hidden) no longer holds back the next map's buttons.
    void onDisable() override;
    void onDestroy() override;
    // Bound to the period buttons; `mapId` is the 1-based period.
    void onEpoqueButtonClick(std::int32_t mapId);
    static engine::Sequence switchCameraBlend(ChangeMap* self, std::int32_t mapId);

    std::int32_t shownEpoque() const { return currentEpoque; }

    static void bind();

private:
    engine::Texture* mapOf(std::int32_t epoque) const;
    std::int32_t currentEpoque = 0;
    float currentBlendTime = 0;
    float epoqueSwitchDuration = 2;
    bool fading_ = false;                          // this switcher runs the cross-fade
    engine::AssetRef<engine::Material> material_;  // the switcher's own material, once clicked
};

class ChangeMapBlend : public engine::Behaviour {
public:
    engine::AssetRef<engine::Material> mapMaterial;

    void onFirstFrame() override;
    // Bound to a slider.
    void UpdateBlend(float blend);

    static void bind();
};

}  // namespace Kovra
