/*
 * Finds the player to show, fits its picture into the object's rectangle and keeps main-memory
 * pictures in a texture. The drawer asks for these in turn, and a missing player or picture leaves
 * nothing to draw.
 */
#include "platform/video/video_image.h"

#include "platform/assets/texture.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace engine {

void VideoImage::bind() {
    Registry::add<VideoImage>("VideoImage", "Graphic")
        .field("player", &VideoImage::player)
        .field("preserveAspect", &VideoImage::preserveAspect);
}

VideoPlayer* VideoImage::source() const {
    if (VideoPlayer* p = player.get()) return p;
    return object().getComponent<VideoPlayer>();
}

Rect VideoImage::drawRect() const {
    RectTransform* rt = object().rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const VideoPlayer* p = source();
    if (!preserveAspect || !p || r.width <= 0 || r.height <= 0) return r;
    const VideoFrame& f = p->frame();
    if (f.width <= 0 || f.height <= 0) return r;
    const float videoRatio = static_cast<float>(f.width) / static_cast<float>(f.height);
    // A 16:9 picture in a 400 x 400 rectangle is the wider of the two: its height becomes 225, and
    // a pivot.y of 0.5 puts half of the spare 175 before it.
    if (videoRatio > r.width / r.height) {
        const float h = r.width / videoRatio;
        r.y += (r.height - h) * rt->pivot.y;
        r.height = h;
    } else {
        const float w = r.height * videoRatio;
        r.x += (r.width - w) * rt->pivot.x;
        r.width = w;
    }
    return r;
}

std::shared_ptr<Texture> VideoImage::pictureTexture(const VideoFrame& frame) {
    const auto bytes = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != bytes) return nullptr;
    // A texture is made anew only when the size changes; otherwise the same one gets new pixels,
    // and only when the serial differs, so drawing an unchanged picture again costs no copy.
    if (!picture_ || picture_->width() != frame.width || picture_->height() != frame.height) {
        picture_ = std::make_shared<Texture>("video picture", frame.width, frame.height, frame.rgba);
        pictureSerial_ = frame.serial;
    } else if (pictureSerial_ != frame.serial) {
        picture_->setPixels(frame.rgba);  // rows stay top first: the drawer turns the uvs
        pictureSerial_ = frame.serial;
    }
    return picture_;
}

}  // namespace engine
