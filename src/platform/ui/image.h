#pragma once
// A UI picture: a sprite tinted by the colour, optionally filled partly (the
// radial fill draws the dwell ring of the gaze pointer). A sliced image draws
// its sprite as nine patches: the corners of the sprite's border at their own
// size, the edges stretched along them and the centre stretched both ways (a
// panel frame of any size from one small picture); a tiled image repeats the
// centre and edges at their own size instead of stretching them.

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
    // Sliced and tiled: whether the centre patch is drawn (off: a frame only).
    bool fillCenter = true;
    // Sliced and tiled: scales the texel density of the sprite (2: borders
    // and tiles half as large on the canvas).
    float pixelsPerUnitMultiplier = 1;

    void setFillAmount(float amount) { fillAmount = clamp01(amount); }
    // Sizes the rectangle to the sprite's pixel size (no-op without a sprite).
    void setNativeSize();
    // Pixel size of the sprite, (0, 0) without one.
    Vec2 nativeSize() const;
    // The rectangle the sprite covers inside the object's rectangle (local
    // coordinates), after preserveAspect.
    Rect drawRect() const;
    // Sprite texels per canvas unit: the sprite's pixelsPerUnit over the
    // nearest canvas's referencePixelsPerUnit, times the multiplier.
    float pixelsPerUnit() const;
    // The sprite's border in the object's local units (left, bottom, right,
    // top) for a rectangle of this size: texels / pixelsPerUnit(), shrunk in
    // proportion on an axis where the two sides would not fit. Zero without
    // a sprite or a border.
    Vec4 sliceBorder(Vec2 rectSize) const;
};

}  // namespace engine
