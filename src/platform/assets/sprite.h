#pragma once
// A sprite: a rectangle of a texture with a pivot, sized in world units through
// pixelsPerUnit (100 texels per unit unless set). An image entry of an archive
// loaded as a sprite covers its whole texture, pivot at the centre.

#include "platform/assets/texture.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"

#include <memory>
#include <string>

namespace engine {

class Sprite : public Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture,
                                               float pixelsPerUnit = 100.0f);

    // Null once the texture (or the sprite) was unloaded.
    Texture* texture() const;
    const std::shared_ptr<Texture>& textureShared() const { return texture_; }
    // In texels of the texture, origin bottom-left.
    Rect rect() const { return rect_; }
    // Normalised within the rect: (0, 0) bottom-left, (1, 1) top-right.
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units: rect size / pixelsPerUnit.
    Vec2 size() const { return rect_.size() / pixelsPerUnit_; }

protected:
    void releaseData() override { texture_.reset(); }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
