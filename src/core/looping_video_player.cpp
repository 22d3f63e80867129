/*
 * Registers the looping player's clip, frame, start options and play controls for scenes;
 * isPlaying is not among them, as it follows from playOnAwake, a non-empty clip and the three
 * operations.
 */
#include "core/looping_video_player.h"

#include "platform/engine/registry.h"

void LoopingVideoPlayer::bind() {
    engine::Registry::add<LoopingVideoPlayer>("LoopingVideoPlayer", "Behaviour")
        .field("clip", &LoopingVideoPlayer::clip)
        .field("frame", &LoopingVideoPlayer::frame)
        .field("playOnAwake", &LoopingVideoPlayer::playOnAwake)
        .field("isLooping", &LoopingVideoPlayer::isLooping)
        .op("Play", &LoopingVideoPlayer::Play)
        .op("Pause", &LoopingVideoPlayer::Pause)
        .op("Stop", &LoopingVideoPlayer::Stop);
}
