#pragma once
// Which code draws a graphic: one drawer per graphic type, looked up by the
// component's exact type. The renderer's own drawers (Image, Text, RichText)
// are there from the start; a library that brings a new graphic (a video frame,
// a map marker, a ring fill) adds its drawer once, before the first frame, and
// the canvas pass never names the type:
//
//   GraphicDrawers::add<VideoFrame>([](VideoFrame& v, GraphicDraw& d) {
//       d.batch().setKind(BatchKind::Textured);
//       d.batch().setTexture(...);
//       d.rectangle(v.object().rectTransform()->rect(), {0, 0, 1, 1}, v.color);
//   });
//
// A graphic whose type has no drawer (or an empty one) draws nothing.

#include "platform/engine/math.h"

#include <functional>
#include <typeindex>
#include <typeinfo>

namespace engine {
class Graphic;
}

namespace engine::render {

class CanvasPass;
class QuadBatch;
class GpuCache;

// What a drawer gets for one graphic.
class GraphicDraw {
public:
    GraphicDraw(CanvasPass& pass, const Mat4& model, float alpha, bool maskShape, bool intoStencil)
        : pass_(pass),
          model_(model),
          alpha_(alpha),
          maskShape_(maskShape),
          intoStencil_(intoStencil || maskShape) {}

    CanvasPass& pass() { return pass_; }
    QuadBatch& batch();
    GpuCache& gpu();
    // Object to world (the canvas's units).
    const Mat4& model() const { return model_; }
    // Alpha of the canvas groups above the graphic.
    float alpha() const { return alpha_; }
    // Drawing only a mask's shape into the stencil (a hidden mask picture, or
    // taking it out again): alpha counts as 1.
    bool maskShape() const { return maskShape_; }
    // Drawing a mask's picture, which also writes the stencil: pictures use
    // the batch's MaskShape kind, so their transparent pixels are cut away.
    bool intoStencil() const { return intoStencil_; }
    // A rectangle of the object's local space with uvs (u0, v0, u1, v1) and a
    // colour (times alpha()), on the batch's current kind and texture.
    void rectangle(Rect r, Vec4 uv, Color color);

private:
    CanvasPass& pass_;
    const Mat4& model_;
    float alpha_;
    bool maskShape_;
    bool intoStencil_;
};

class GraphicDrawers {
public:
    using Drawer = std::function<void(Graphic&, GraphicDraw&)>;
    struct Entry {
        Drawer draw;
        // Whether the graphic's picture can shape a mask (images can; text
        // cannot, and draws nothing into the stencil).
        bool shapesMasks = false;
    };

    // Adds or replaces the drawer of type T (a Graphic).
    template <class T>
    static void add(std::function<void(T&, GraphicDraw&)> draw, bool shapesMasks = false) {
        addEntry(typeid(T),
                 {[draw = std::move(draw)](Graphic& g, GraphicDraw& d) { draw(static_cast<T&>(g), d); },
                  shapesMasks});
    }
    static void addEntry(std::type_index type, Entry entry);
    // The drawer of the graphic's exact type; null when none.
    static const Entry* find(const Graphic& graphic);
};

// The renderer's drawers for Image, Text and RichText (called once by the
// registry itself).
void addBuiltinDrawers();

}  // namespace engine::render
