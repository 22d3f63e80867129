#pragma once
// Draws canvases: each active object depth first in sibling order, its
// graphics through their registered drawers (graphic_drawers.h), clipped by
// the masks above it. A mask whose picture is a plain upright rectangle clips
// with the scissor; others (a sprite with transparent parts, a rotated panel)
// through the stencil; RectMask2D clips to its rectangle with its padding.
//
// The pass also keeps the laid-out text of the labels (LabelCache), which the
// text drawer fills and the frame sweeps.

#include "platform/engine/math.h"
#include "platform/render/text.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Canvas;
class Component;
class RectMask2D;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace engine::render {

class GpuCache;
class QuadBatch;
struct DrawSignature;
struct FrameStats;

struct ScissorRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Laid-out labels by component, rebuilt when what they show changes and
// dropped when not drawn for a few frames.
struct LabelCache {
    struct Entry {
        std::uint64_t textHash = 0;  // of the markup drawn (after a cut)
        std::size_t textBytes = 0;
        std::string options;  // size, width, style: what the lines depend on
        text::LineLayout layout;
        // Quads of the lines last drawn.
        std::size_t first = 0, last = 0;
        float top = 0;
        std::uint64_t atlasGeneration = 0;
        std::vector<text::PlacedGlyph> placed;
        std::uint64_t frame = 0;
        std::size_t cutLoggedFor = 0;  // length of the cut text last reported
    };
    std::unordered_map<const Component*, Entry> entries;
};

class CanvasPass {
public:
    CanvasPass(GpuCache& gpu, QuadBatch& batch, FrameStats& stats);

    // At the start of a frame.
    void beginFrame(std::uint64_t frame, int framebufferWidth, int framebufferHeight);
    // The part of the framebuffer drawn now (one eye's half in stereo).
    void setViewport(int x, int width, int height);
    // Draws a root canvas with this world → clip matrix; `overlay` for screen
    // canvases (one canvas unit per pixel), false for canvases in the world.
    // `depthTested`: the canvas stands among the meshes just drawn and is hidden
    // where one of them is nearer (it writes no depth of its own).
    void draw(Canvas& canvas, const Mat4& viewProj, bool overlay, bool depthTested = false);
    // Forgets labels not drawn in the last frames; frees everything.
    void sweep();
    void releaseAll() { labels_.entries.clear(); }

    // ---- for drawers
    QuadBatch& batch() { return batch_; }
    GpuCache& gpu() { return gpu_; }
    FrameStats& stats() { return stats_; }
    text::FontLibrary& fonts() { return text::FontLibrary::shared(); }
    LabelCache& labels() { return labels_; }
    std::uint64_t frame() const { return frame_; }
    bool overlay() const { return overlay_; }
    const Mat4& viewProj() const { return viewProj_; }
    int viewportX() const { return viewportX_; }
    int viewportWidth() const { return fbWidth_; }
    int viewportHeight() const { return fbHeight_; }
    // Framebuffer pixels that can still change: the viewport within the
    // scissor of the masks above.
    ScissorRect visibleBounds() const;
    void setSignature(DrawSignature* signature) { signature_ = signature; }
    void setDrawing(bool drawing) { drawing_ = drawing; }

private:
    void drawTree(SceneObject& obj);
    void drawGraphicsOf(SceneObject& obj, bool maskShape = false);
    bool isPlainUprightRect(SceneObject& obj) const;
    ScissorRect screenBounds(RectTransform& rt, const RectMask2D& m) const;
    void pushScissor(ScissorRect s);
    void popScissor();
    void applyScissor();

    GpuCache& gpu_;
    QuadBatch& batch_;
    FrameStats& stats_;
    LabelCache labels_;
    std::uint64_t frame_ = 0;
    int stencilDepth_ = 0;
    bool stencilCleared_ = false;  // cleared on the first stencil mask of a frame
    bool stencilShape_ = false;    // drawing a mask's picture into the stencil
    std::vector<ScissorRect> scissors_;
    Mat4 viewProj_;
    bool overlay_ = true;
    int viewportX_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    DrawSignature* signature_ = nullptr;
    bool drawing_ = true;
};

}  // namespace engine::render
