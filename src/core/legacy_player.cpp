/*
 * Holds the storage of the legacy player's shared values, adds them to the run state in bind(),
 * and finds the main audio source through the globals hub.
 */
#include "core/legacy_player.h"

#include "core/data360_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

std::shared_ptr<Media> LegacyPlayer::currentPlayingMedia;
bool LegacyPlayer::isAudioPanelVisible = false;
bool LegacyPlayer::isPanelVisible = false;
bool LegacyPlayer::switchAngle = false;
bool LegacyPlayer::disablePicto = false;

void LegacyPlayer::bind() {
    using engine::RunState;
    RunState::add(currentPlayingMedia);
    RunState::add(isAudioPanelVisible);
    RunState::add(isPanelVisible);
    RunState::add(switchAngle);
    RunState::add(disablePicto);
}

engine::AudioSource* mainAudioSource() {
    Data360Manager* hub = Data360Manager::instance.get();
    // Looked up anew on each call, so the result follows a change of camera; callers must test it
    // for null.
    engine::Camera* cam = hub ? hub->mainCam.get() : nullptr;
    return cam ? cam->object().getComponent<engine::AudioSource>() : nullptr;
}
