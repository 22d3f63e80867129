/*
 * Keeps the registry that leads from a graphic's runtime type to the function that paints it, and
 * implements the helpers such a function calls. Adding and looking up both bring in the built-in
 * drawers first, so a later add for the same type replaces the built-in one.
 */
#include "platform/render/graphic_drawers.h"

#include "platform/render/canvas_pass.h"
#include "platform/render/quad_batch.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"

#include <unordered_map>

namespace engine::render {

namespace {

std::unordered_map<std::type_index, GraphicDrawers::Entry>& drawers() {
    static std::unordered_map<std::type_index, GraphicDrawers::Entry> map;
    return map;
}

// Drawing happens on the main thread only. The flag is set first, so the
// built-in drawers register through add() like any other.
void ensureBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    addBuiltinDrawers();
}

}  // namespace

void GraphicDrawers::addEntry(std::type_index type, Entry entry) {
    ensureBuiltins();
    drawers()[type] = std::move(entry);
}

const GraphicDrawers::Entry* GraphicDrawers::find(const Graphic& graphic) {
    ensureBuiltins();
    auto& map = drawers();
    auto it = map.find(typeid(graphic));
    // The pointer stays good while further types are added, since an unordered_map does not move
    // its elements when it grows.
    return it != map.end() ? &it->second : nullptr;
}

QuadBatch& GraphicDraw::batch() { return pass_.batch(); }
GpuCache& GraphicDraw::gpu() { return pass_.gpu(); }

void GraphicDraw::rectangle(Rect r, Vec4 uv, Color color) {
    const float a = maskShape_ ? 1.0f : alpha_;
    const float col[4] = {color.r, color.g, color.b, color.a * a};
    float corners[4][3];
    // The corners run in the order QuadBatch::quad() expects: (u0, v0) lands on the first and (u1,
    // v1) on the third.
    const Vec2 local[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 w = model_.transformPoint({local[i].x, local[i].y, 0});
        corners[i][0] = w.x;
        corners[i][1] = w.y;
        corners[i][2] = w.z;
    }
    pass_.batch().quad(corners, uv.x, uv.y, uv.z, uv.w, col);
    pass_.stats().quads++;
}

}  // namespace engine::render
