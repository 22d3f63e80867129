/*
 * Hands this object's video name to the scene's shared video panel when loadVideo() is called.
 */
#include "media/player_video.h"

#include "media/video_player_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

void playerVideo::loadVideo() {
    if (VideoPlayerManager* manager = VideoPlayerManager::instance.get()) {
        manager->playVideo(videoName);
        return;
    }
    // Reached only without a live manager; the message names both video and object so the scene
    // can be corrected.
    engine::log::error("media: no video panel (VideoPlayerManager) in this scene: the video '" + videoName +
                       "' of " + object().name + " is not played");
}

void playerVideo::bind() {
    engine::Registry::add<playerVideo>("playerVideo", "Behaviour")
        .field("videoName", &playerVideo::videoName)
        .op("loadVideo", &playerVideo::loadVideo);
}
