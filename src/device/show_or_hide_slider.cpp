/*
 * Shows or hides the sundial from the dial angle on each frame and plays or pauses its chant. A
 * flag shared with ChangeLight links the two branches: hiding sets it, and the next frame that
 * shows the sundial uses it up to start the chant once.
 */
#include "device/show_or_hide_slider.h"

#include "core/data360_manager.h"
#include "panorama/change_light.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

// A reference to the other class's flag, not a copy, so a change on either side is seen by both.
bool& ShowOrHideSlider::playOnCadranAppear = Kovra::ChangeLight::playOnCadranAppear;

void ShowOrHideSlider::bind() {
    engine::Registry::add<ShowOrHideSlider>("ShowOrHideSlider")
        .field("cadranSolaire", &ShowOrHideSlider::cadranSolaire)
        .field("chantmoine", &ShowOrHideSlider::chantmoine);
}

void ShowOrHideSlider::onFirstFrame() {
    if (Data360Manager::POInum != kPoi) object().setActive(false);
}

void ShowOrHideSlider::onFrame() {
    if (Data360Manager::POInum != kPoi) return;
    engine::SceneObject* cadran = cadranSolaire.get();
    engine::AudioSource* chant = chantmoine.get();
    // With an end angle of 300, the sundial shows at 304.9 and hides from 305 on; smaller angles
    // show it too.
    if (!shownAt(Data360Manager::moletteAngle, Data360Manager::angleEnd)) {
        playOnCadranAppear = true;
        if (cadran) cadran->setActive(false);
        if (chant && chant->isPlaying()) chant->pause();
    } else {
        if (cadran) cadran->setActive(true);
        if (playOnCadranAppear) {
            if (chant) chant->play();
            // Cleared after one use, or play would be called on each frame while the sundial
            // shows.
            playOnCadranAppear = false;
        }
    }
}
