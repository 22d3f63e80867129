#pragma once
// The legacy picto player's shared values: the app's record of which media is
// current and which media panels are open. The player itself (PictoManagerOld,
// with the panorama) derives from this class, so its values read as its own;
// the UI hub, the audio player, the quiz and the headset's gaze pointer reach
// them here without knowing the panorama.

#include "core/media_record.h"
#include "platform/engine/component.h"

#include <memory>

namespace engine {
class AudioSource;
}

class LegacyPlayer : public engine::Behaviour {
public:
    // The record last played, opened or quizzed; the same record as the
    // player's own, not a copy.
    static std::shared_ptr<Media> currentPlayingMedia;
    // The audio panel is open.
    static bool isAudioPanelVisible;
    // A media panel is open.
    static bool isPanelVisible;
    // Toggled by a period-transition player, cleared by the period menu.
    static bool switchAngle;
    // Set by the gaze pointer after it fires a picto; the players clear it
    // after their countdown.
    static bool disablePicto;

    // Registers the values above as run-wide (engine::RunState); the player
    // is no type of its own, so the core's registration calls it.
    static void bind();
};

// The main audio source: the audio source on the camera of the current scene
// (Data360Manager::instance->mainCam); null when there is none.
engine::AudioSource* mainAudioSource();
