#include "platform/video/video_image_drawer.h"

#include "platform/render/gpu_cache.h"
#include "platform/render/graphic_drawers.h"
#include "platform/render/quad_batch.h"
#include "platform/video/video_image.h"

namespace engine::render {

void registerVideoImageDrawer() {
    GraphicDrawers::add<VideoImage>([](VideoImage& image, GraphicDraw& d) {
        VideoPlayer* player = image.source();
        if (!player) return;
        const VideoFrame& f = player->frame();
        // A new picture in the same texture must change the frame's signature,
        // or a loop that keeps unchanged frames would keep the old picture.
        GLuint texture = f.texture ? d.gpu().external(f.texture, f.serial) : 0;
        // GL textures hold their rows bottom first, main-memory pictures top first.
        Vec4 uv{0, 0, 1, 1};
        if (!texture) {
            const auto picture = image.pictureTexture(f);
            if (!picture) return;
            texture = d.gpu().texture(picture);
            uv = {0, 1, 1, 0};
        }
        if (!texture) return;
        d.batch().setKind(d.intoStencil() ? BatchKind::MaskShape : BatchKind::Textured);
        d.batch().setTexture(texture);
        d.rectangle(image.drawRect(), uv, image.color);
    });
}

}  // namespace engine::render
