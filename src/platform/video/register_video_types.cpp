#include "platform/video/register_video_types.h"

#include "platform/engine/registry.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace engine {

void registerVideoTypes() {
    if (Registry::find("VideoPlayer")) return;
    registerEngineTypes();

    VideoClip::registerAssetType();
    VideoPlayer::bind();
}

}  // namespace engine
