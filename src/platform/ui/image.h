#pragma once
// A UI picture: a sprite tinted by the colour, optionally filled partly (the
// radial fill draws the dwell ring of the gaze pointer).

#include "platform/assets/sprite.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    // Draw the sprite with its proportions inside the rectangle.
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1 of the fill shown
    int fillOrigin = 0;    // which edge/corner the fill starts from
    bool fillClockwise = true;

    void setFillAmount(float amount) { fillAmount = clamp01(amount); }
    // Sizes the rectangle to the sprite's pixel size (no-op without a sprite).
    void setNativeSize();
    // Pixel size of the sprite, (0, 0) without one.
    Vec2 nativeSize() const;
    // The rectangle the sprite covers inside the object's rectangle (local
    // coordinates), after preserveAspect.
    Rect drawRect() const;
};

}  // namespace engine
