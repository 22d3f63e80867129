#pragma once
// Something a canvas draws: a colour and whether it takes pointer hits. Hit
// testing uses the object's rectangle; the renderer reads the public fields.

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class Material;
class Canvas;

class Graphic : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    Color color = Color::white();
    // Whether pointer ray casts see this element.
    bool raycastTarget = true;
    // Custom material; null: the renderer's default UI material.
    AssetRef<Material> material;

    // The root canvas that draws it (null when not under a canvas).
    Canvas* canvas() const;
    // Colour alpha times the alpha of the canvas groups above (what is seen).
    float visibleAlpha() const;
    // True when a point in the object's local coordinates counts as on the
    // element (its rectangle).
    virtual bool containsLocalPoint(Vec2 local) const;
};

}  // namespace engine
