#include "platform/assets/sprite.h"

namespace engine {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
    : Asset(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r, Vec2{0.5f, 0.5f}, pixelsPerUnit);
}

Texture* Sprite::texture() const {
    return alive() && texture_ && texture_->alive() ? texture_.get() : nullptr;
}

}  // namespace engine
