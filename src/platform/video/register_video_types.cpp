/*
 * Registers the video types once: VideoPlayer already being in the registry means the work is
 * done, so a repeated call returns early.
 */
#include "platform/video/register_video_types.h"

#include "platform/engine/registry.h"
#include "platform/ui/register_ui_types.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_image.h"
#include "platform/video/video_player.h"

namespace engine {

void registerVideoTypes() {
    if (Registry::find("VideoPlayer")) return;
    registerUiTypes();  // VideoImage is a Graphic

    VideoClip::registerAssetType();
    VideoPlayer::bind();
    VideoImage::bind();
}

}  // namespace engine
