/*
 * Answers the geometry and visibility questions that drawing and hit testing ask of UI graphics,
 * and registers the graphic, image and text types by name. Nothing is cached: each answer is
 * worked out on the call from the object's rectangle, its parents and the sprite. For an image the
 * results build on each other, with the sprite's pixel size feeding the aspect fit and the texel
 * density feeding the slice border. The binders at the end tie registry names to members and enum
 * values.
 */
#include "platform/assets/material.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Keeps overwriting the result while climbing, so the outermost enabled canvas wins over nested
// ones. Disabled canvases are passed over.
Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

float Graphic::visibleAlpha() const { return color.a * CanvasGroup::groupAlpha(object()); }

// An object without a rectangle is never hit. The test ignores the sprite's transparency and the
// smaller area preserveAspect may draw in.
bool Graphic::containsLocalPoint(Vec2 local) const {
    RectTransform* rt = object().rectTransform();
    return rt && rt->rect().contains(local);
}

Vec2 Image::nativeSize() const {
    Sprite* s = sprite.get();
    return s ? s->rect().size() : Vec2{};
}

void Image::setNativeSize() {
    RectTransform* rt = object().rectTransform();
    Sprite* s = sprite.get();
    if (!rt || !s) return;
    const Vec2 size = s->rect().size();
    // With both anchors on one point the rectangle no longer stretches with its parent, so
    // sizeDelta is the size itself rather than a difference from the anchored span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = size;
}

Rect Image::drawRect() const {
    RectTransform* rt = object().rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const Vec2 n = nativeSize();
    // Sliced and tiled images fill their rectangle by design.
    if (type == ImageType::Sliced || type == ImageType::Tiled) return r;
    // Also the way out without a sprite, whose size is (0, 0); past this line both ratios divide
    // by positive numbers.
    if (!preserveAspect || n.x <= 0 || n.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteRatio = n.x / n.y;
    const float rectRatio = r.width / r.height;
    RectTransform& t = *rt;
    // The sprite is relatively wider, so it keeps the full width and loses height; otherwise the
    // height stays. A 50x50 sprite in a 200x100 rectangle gets width 100.
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * t.pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        // The pivot shares out the free space: with 100 units spare, pivot 0 keeps the left edge,
        // 0.5 moves it by 50 and 1 by 100.
        r.x += (r.width - w) * t.pivot.x;
        r.width = w;
    }
    return r;
}

// Stops at the nearest enabled canvas, unlike canvas(), which goes on to the outermost; without
// one the reference stays 100. A sprite of 200 on a canvas of 100 gives 2, so a 20 texel border
// covers 10 units.
float Image::pixelsPerUnit() const {
    float reference = 100;
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) {
            reference = c->referencePixelsPerUnit;
            break;
        }
    const Sprite* s = sprite.get();
    const float spritePpu = s ? s->pixelsPerUnit() : 100;
    const float ppu = spritePpu / (reference > 0 ? reference : 100) * pixelsPerUnitMultiplier;
    // sliceBorder divides by this, so zero, negative, infinite and NaN densities all become a tiny
    // positive number.
    return std::isfinite(ppu) && ppu > 1e-4f ? ppu : 1e-4f;
}

Vec4 Image::sliceBorder(Vec2 size) const {
    const Sprite* s = sprite.get();
    if (!s || !s->hasBorder()) return {};
    const float ppu = pixelsPerUnit();
    const Vec4 b = s->border();
    float l = b.x / ppu, bottom = b.y / ppu, r = b.z / ppu, t = b.w / ppu;
    // A rectangle narrower than its two borders shares its width between them.
    if (l + r > size.x && l + r > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, which meet without
        // overlapping. A negative width counts as 0 and removes both borders.
        const float k = std::max(0.0f, size.x) / (l + r);
        l *= k;
        r *= k;
    }
    if (bottom + t > size.y && bottom + t > 0) {
        const float k = std::max(0.0f, size.y) / (bottom + t);
        bottom *= k;
        t *= k;
    }
    return {l, bottom, r, t};
}

// ---------------------------------------------------------------- registry

namespace {
// Shared by Text and RichText, so both accept the same alignment names.
const std::vector<std::pair<std::string, TextAlignment>> kAlignments = {
    {"TopLeft", TextAlignment::TopLeft},
    {"Top", TextAlignment::Top},
    {"TopRight", TextAlignment::TopRight},
    {"Left", TextAlignment::Left},
    {"Center", TextAlignment::Center},
    {"Right", TextAlignment::Right},
    {"BottomLeft", TextAlignment::BottomLeft},
    {"Bottom", TextAlignment::Bottom},
    {"BottomRight", TextAlignment::BottomRight},
    {"Justified", TextAlignment::Justified},
    {"MiddleJustified", TextAlignment::MiddleJustified},
    {"BottomJustified", TextAlignment::BottomJustified},
};
}  // namespace

void Graphic::bind() {
    Registry::add<Graphic>("Graphic", "Behaviour")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("material", &Graphic::material);
}

// fillAmount is bound through its setter, so a value of 1.5 set by name is stored as 1; code
// writing the public field directly skips that clamp.
void Image::bind() {
    Registry::add<Image>("Image", "Graphic")
        .field("sprite", &Image::sprite)
        .field("type", &Image::type,
               {{"simple", ImageType::Simple},
                {"sliced", ImageType::Sliced},
                {"tiled", ImageType::Tiled},
                {"filled", ImageType::Filled}})
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillMethod", &Image::fillMethod,
               {{"horizontal", FillMethod::Horizontal},
                {"vertical", FillMethod::Vertical},
                {"radial90", FillMethod::Radial90},
                {"radial180", FillMethod::Radial180},
                {"radial360", FillMethod::Radial360}})
        .property("fillAmount", &Image::setFillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillCenter", &Image::fillCenter)
        .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .op("setNativeSize", &Image::setNativeSize);
}

void Text::bind() {
    Registry::add<Text>("Text", "Graphic")
        .field("text", &Text::text, &Text::origin)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment, kAlignments)
        .field("wrap", &Text::wrap)
        .field("supportRichText", &Text::supportRichText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .field("resizeTextMinSize", &Text::resizeTextMinSize)
        .field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

// Registered on Graphic, not on Text, so a field added to Text's list does not appear here.
// Similar settings also go by other names, such as enableWordWrapping beside Text's wrap.
void RichText::bind() {
    Registry::add<RichText>("RichText", "Graphic")
        .field("text", &RichText::text, &RichText::origin)
        .field("font", &RichText::font)
        .field("fontSize", &RichText::fontSize)
        .field("alignment", &RichText::alignment, kAlignments)
        .field("enableWordWrapping", &RichText::enableWordWrapping)
        .field("richText", &RichText::richText)
        .field("enableAutoSizing", &RichText::enableAutoSizing)
        .field("fontSizeMin", &RichText::fontSizeMin)
        .field("fontSizeMax", &RichText::fontSizeMax)
        .field("fontSharedMaterial", &RichText::fontSharedMaterial)
        .field("fontSharedMaterials", &RichText::fontSharedMaterials);
}

}  // namespace engine
