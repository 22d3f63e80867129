#pragma once
// Draws the engine's world each frame: for every enabled camera (in depth
// order) and each of its eyes, its sky material, the meshes by render queue
// (mesh_pass.h) and the world-space canvases (the hotspot layer around the
// panorama camera); then the screen-space canvases in sort order
// (canvas_pass.h). Needs a current GL context.
//
// Device copies of textures, meshes and the glyph atlas live in gpu_cache.h;
// graphics are drawn by the drawer registered for their type
// (graphic_drawers.h).

#include "platform/render/canvas_pass.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/mesh_pass.h"
#include "platform/render/quad_batch.h"
#include "platform/render/render_target.h"
#include "platform/render/sky_renderer.h"
#include "platform/render/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Camera;
class Material;
class Texture;
}  // namespace engine

namespace engine::render {

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int textures = 0;  // device textures held
    int meshes = 0;    // device meshes held
    int labels = 0;    // text labels drawn
    int glyphs = 0;    // glyph quads drawn
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when a built-in program failed to build (the log says which).
    bool valid() const;

    // Draws the world of `engine` into the bound framebuffer of pixelWidth x
    // pixelHeight, from the engine's lists of active cameras, canvases and
    // meshes. The engine's Screen should have the same size, which the
    // canvases use for their layout.
    void render(Engine& engine, int pixelWidth, int pixelHeight);
    // Draws into the offscreen target (resized to the size), leaving it bound.
    void renderOffscreen(Engine& engine, RenderTarget& target);

    // The last rendered frame (bound framebuffer), RGBA8 bottom row first.
    std::vector<std::uint8_t> readFrame() const;
    // Writes the last rendered frame as PNG. False and a log line on failure.
    bool screenshot(const std::string& path) const;

    // A hash of everything the last render() submitted: the UI batches
    // (vertices, kinds, matrices), textures with their revisions, the glyph
    // atlas, sky faces and blend, mesh draws, clipping. Two frames with the
    // same signature show the same picture.
    std::uint64_t drawListSignature() const { return signature_.value; }
    // True when the last render() drew the same as the one before.
    bool sameAsPreviousFrame() const { return frameNo_ > 1 && signature_.value == previousSignature_; }
    // The signature render() would have now, found by building the frame's
    // draw lists without drawing (no clear, no draw call; uploads of new
    // textures do happen). On the home screen this costs a walk of the UI,
    // far less than a frame; a loop that finds it equal to
    // drawListSignature() may skip the frame and keep the presented one.
    std::uint64_t pendingSignature(Engine& engine, int pixelWidth, int pixelHeight);
    // pendingSignature() differs from the last frame drawn (or none was).
    bool frameWouldChange(Engine& engine, int pixelWidth, int pixelHeight) {
        return frameNo_ == 0 || pendingSignature(engine, pixelWidth, pixelHeight) != drawListSignature();
    }

    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    const FrameStats& stats() const { return stats_; }
    SkyRenderer& sky() { return *sky_; }
    text::FontLibrary& fonts();

    // Frees every device copy (textures, meshes). Textures that dropped their
    // main-memory pixels after upload cannot be uploaded again.
    void releaseAll();

private:
    // One frame: drawn, or only hashed (drawing false).
    void runFrame(Engine& engine, int pixelWidth, int pixelHeight, bool drawing);
    // Uploads queued textures and frees uploaded pixels, a few per call.
    void deviceUpkeep();
    void setDrawing(bool drawing);
    // The window's brightness veil over the whole frame.
    void drawDim(const Mat4& screenProj, int pixelWidth, int pixelHeight, float alpha);

    std::unique_ptr<SkyRenderer> sky_;
    std::unique_ptr<QuadBatch> batch_;
    FrameStats stats_;
    GpuCache gpu_;
    std::unique_ptr<MeshPass> meshes_;
    std::unique_ptr<CanvasPass> canvases_;
    std::uint64_t frameNo_ = 0;
    DrawSignature signature_;
    std::uint64_t previousSignature_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::render
