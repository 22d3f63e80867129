#pragma once
// Draws the MeshRenderers of the frame for one camera's eye: one material per
// submesh (the last serving the rest), sorted by render queue; queues from
// 3000 on are blended, far to near, without writing depth. One program serves
// every material: the main texture (cross-faded to a second for the map
// switcher), times the colour, lit for the lit shaders.

#include "platform/engine/math.h"
#include "platform/render/gl.h"
#include "platform/render/shader.h"

#include <vector>

namespace engine {
class Camera;
class Engine;
class MeshRenderer;
}  // namespace engine

namespace engine::render {

class GpuCache;
struct FrameStats;
struct DrawSignature;

class MeshPass {
public:
    MeshPass(GpuCache& gpu, GLuint whiteTexture, FrameStats& stats);
    bool valid() const { return program_.valid(); }

    // The visible mesh renderers of the engine's world, once per frame.
    void collect(Engine& engine);
    bool empty() const { return renderers_.empty(); }
    // Draws them as seen by the camera through this view and projection.
    void draw(const Camera& camera, const Mat4& view, const Mat4& projection);
    void setSignature(DrawSignature* signature) { signature_ = signature; }
    // Off: draws only go into the signature.
    void setDrawing(bool drawing) { drawing_ = drawing; }

private:
    GpuCache& gpu_;
    GLuint white_;
    FrameStats& stats_;
    ShaderProgram program_;
    std::vector<MeshRenderer*> renderers_;
    DrawSignature* signature_ = nullptr;
    bool drawing_ = true;
};

}  // namespace engine::render
