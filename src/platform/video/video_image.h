#pragma once
// A UI graphic that shows a VideoPlayer's current picture in its rectangle,
// tinted by its colour, with the video's proportions kept when preserveAspect
// is set (letterboxed inside the rectangle, placed by its pivot). Without a
// player named, it shows the player on its own object. Nothing is drawn while
// the player has no picture (not open, stopped, or a backend without
// pictures). The renderer draws it through the drawer that
// registerVideoImageDrawer() (platform/video/video_image_drawer.h) adds.
//
//   <object name="Screen">
//     <RectTransform anchorMin="0 0" anchorMax="1 1"/>
//     <VideoPlayer/>
//     <VideoImage preserveAspect="true"/>
//   </object>

#include "platform/engine/ref.h"
#include "platform/ui/graphic.h"
#include "platform/video/video_player.h"

namespace engine {

class Texture;

class VideoImage : public Graphic {
public:
    static void bind();  // its scene fields, in the registry

    Ref<VideoPlayer> player;
    bool preserveAspect = true;

    // The player shown: `player`, else the one on this object (null: none).
    VideoPlayer* source() const;
    // The rectangle the picture covers (local coordinates); the object's
    // rectangle when there is no picture or preserveAspect is off.
    Rect drawRect() const;

    // For the drawer: a picture in main memory kept as a texture that the
    // renderer uploads, refreshed when the frame's serial changes.
    std::shared_ptr<Texture> pictureTexture(const VideoFrame& frame);

private:
    std::shared_ptr<Texture> picture_;
    std::uint64_t pictureSerial_ = 0;
};

}  // namespace engine
