/*
 * Switches the main audio source between playing and paused, with taps and scene bindings going
 * through the same Toggle().
 */
#include "media/play_pause_button.h"

#include "core/legacy_player.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"

void PlayPauseButton::onTap(engine::PointerEvent&) { Toggle(); }

void PlayPauseButton::Toggle() {
    const Media* media = LegacyPlayer::currentPlayingMedia.get();
    // The source is left alone when the current media has no audio of its own to control.
    if (!media || media->audioName.empty()) return;
    engine::AudioSource* source = mainAudioSource();
    if (!source) return;
    if (source->isPlaying())
        source->pause();
    else
        source->play();  // from where the pause left it
}

void PlayPauseButton::bind() {
    engine::Registry::add<PlayPauseButton>("PlayPauseButton", "Behaviour")
        .op("Toggle", &PlayPauseButton::Toggle);
}
