#pragma once
// The time-of-day control of one POI: a slider of times of day that loads, for
// the chosen value v, six faces into slot set 2 of the panorama's blend
// material (archive "POI_" + n + "_" + v + ".assetbundle", textures "POI" + n +
// "_" + v + "_" + face) and the matching sung clip (archive chantName[v - 1] +
// ".assetbundle"). The sundial panel shows it near the POI's last period.

#include "platform/assets/asset_archive.h"
#include "platform/assets/audio_clip.h"
#include "platform/assets/material.h"
#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/sequence.h"

#include <string>
#include <vector>

namespace Kovra {

class ChangeLight : public engine::Behaviour {
public:
    // For slider value v, entry v - 1 names the clip's archive and the clip.
    std::vector<std::string> chantName;
    // The face texture loaded last.
    engine::AssetRef<engine::Texture> textest;
    // The clip of the current value, for the audio source on this object.
    engine::AssetRef<engine::AudioClip> chant;

    static engine::AssetRef<engine::AssetArchive> currentSkybox;
    static engine::AssetRef<engine::AssetArchive> currentChant;
    // Tells the sundial panel to play the chant when it next appears; the panel
    // reads and clears it.
    static bool playOnCadranAppear;

    void onCreate() override;
    void onFirstFrame() override;

    // Loads the faces and the clip of the slider's current value.
    void loadLight();
    // Loads only the front face of the current value, in the background.
    void startLoadPanoAsync();
    // Texture `t` into the slot-set-2 property of face `face` of `m`.
    static void setCubeTexture(engine::Material* m, const engine::AssetRef<engine::Texture>& t, int face);
    // The slider value for the current local hour.
    static int timeToSliderValue();
    // The same for an hour 0 to 23.
    static int sliderValueForHour(int hour);

    void OnPointerUp() {}
    void unloadAsset(const std::string&) {}
    void changeLight() {}

    static void bind();

private:
    int sliderValue() const;
    static engine::Sequence LoadSkybox(ChangeLight* self, int poi, int value);
};

}  // namespace Kovra
