/*
 * Draws the scene's visible meshes, each submesh as one indexed draw call, all through a single
 * shader program. collect() gathers the renderers first, and draw() then works from that list for
 * the camera it is given, so the list must be collected before drawing. Each draw() expands the
 * renderers into submeshes, sorts them, and sets uniforms, textures and blend state per entry. The
 * list holds plain pointers and owns nothing.
 */
#include "platform/render/mesh_pass.h"

#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quad_batch.h"
#include "platform/render/renderer.h"
#include "platform/render/shader_programs.h"

#include <algorithm>
#include <cstdint>

namespace engine::render {

namespace {

struct MeshDraw {
    MeshRenderer* renderer;
    std::size_t submesh;
    Material* material;
    int queue;
    float distance;
};

}  // namespace

MeshPass::MeshPass(GpuCache& gpu, GLuint whiteTexture, FrameStats& stats)
    : gpu_(gpu), white_(whiteTexture), stats_(stats) {
    if (!program_.build(meshProgram())) return;
    program_.use();
    // Sampler bindings stay with the program, so setting them once is enough; units 0 and 1 match
    // the glActiveTexture calls in draw().
    glUniform1i(program_.location(MeshUniform::Tex1), 0);
    glUniform1i(program_.location(MeshUniform::Tex2), 1);
}

void MeshPass::collect(Engine& engine) {
    renderers_.clear();
    // draw() dereferences the mesh without a null check and relies on this filter.
    for (MeshRenderer* m : engine.activeComponents<MeshRenderer>())
        if (m->visible && m->mesh) renderers_.push_back(m);
}

void MeshPass::draw(const Camera& camera, const Mat4& view, const Mat4& projection) {
    if (renderers_.empty() || !program_.valid()) return;
    // By render queue; transparent ones far to near.
    std::vector<MeshDraw> draws;
    const Vec3 eye = camera.transform().position();
    for (MeshRenderer* mr : renderers_) {
        Mesh* mesh = mr->mesh.get();
        // A mesh without submeshes still gets one entry, which later covers its whole index
        // buffer.
        const size_t subs = std::max<size_t>(1, mesh->submeshes.size());
        const float dist = Vec3::distance(mr->transform().position(), eye);
        for (size_t s = 0; s < subs; ++s) {
            Material* m = mr->materialFor(s);
            draws.push_back({mr, s, m, m ? m->renderQueue() : 2000, dist});
        }
    }
    // Queue decides first, distance only within one queue from 3000 up: (3000, 2 m), (2000, 9 m),
    // (3000, 5 m) becomes 2000, then 3000 at 5 m, then 3000 at 2 m. Equal entries keep collection
    // and submesh order because the sort is stable.
    std::stable_sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue >= 3000) return a.distance > b.distance;
        return false;
    });
    const Mat4 viewProj = projection * view;
    ShaderProgram& p = program_;
    p.use();
    // The direction is fixed relative to the camera and rotated into world space, so the light
    // turns with the view.
    const Vec3 light = camera.transform().rotation() * Vec3(0.3f, -0.5f, 1).normalized();
    glUniform3f(p.location(MeshUniform::LightDir), light.x, light.y, light.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const MeshDraw& d : draws) {
        const GpuCache::MeshBuffers* gpu = gpu_.mesh(d.renderer->mesh.shared());
        if (!gpu) continue;
        Mesh& mesh = *d.renderer->mesh.get();
        const Mat4 model = d.renderer->transform().localToWorldMatrix();
        const Mat4 mvp = viewProj * model;
        p.use();
        glUniformMatrix4fv(p.location(MeshUniform::Mvp), 1, GL_FALSE, mvp.m);
        glUniformMatrix4fv(p.location(MeshUniform::Model), 1, GL_FALSE, model.m);
        Material* m = d.material;
        const ShaderTraits& shader = materialShader(m);
        Color color = m && m->hasColor("_Color") ? m->getColor("_Color") : Color::white();
        GLuint t1 = white_, t2 = white_;
        float blend = 0;
        if (m) {
            if (auto tex = m->getTexture("_MainTex")) t1 = gpu_.texture(tex.shared());
            if (shader.crossFade) {
                if (auto tex = m->getTexture("_Texture2")) t2 = gpu_.texture(tex.shared());
                blend = m->getFloat("_Blend");
            }
        }
        glUniform4f(p.location(MeshUniform::Color), color.r, color.g, color.b, color.a);
        glUniform1f(p.location(MeshUniform::Blend), blend);
        glUniform1f(p.location(MeshUniform::Lit), shader.lit ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        // The cache returns 0 for a texture without pixels, so white stands in here as it does for
        // a missing texture.
        glBindTexture(GL_TEXTURE_2D, t1 ? t1 : white_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, t2 ? t2 : white_);
        glActiveTexture(GL_TEXTURE0);
        // Transparent meshes are still hidden by nearer opaque ones but write no depth, so they do
        // not hide each other. Both branches set the full state, since the previous entry may have
        // used the other.
        if (d.queue >= 3000) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        std::uint32_t start = 0, count = static_cast<std::uint32_t>(mesh.indices.size());
        if (!mesh.submeshes.empty() && d.submesh < mesh.submeshes.size()) {
            start = mesh.submeshes[d.submesh].indexStart;
            count = mesh.submeshes[d.submesh].indexCount;
        }
        // Skips a range past the end of the indices: start 6 with count 6 needs 12.
        if (static_cast<size_t>(start) + count > mesh.indices.size()) continue;
        if (signature_) {
            signature_->add(mvp.m);
            signature_->add(color);
            signature_->add(blend);
            signature_->add(t1);
            signature_->add(t2);
            signature_->add(d.queue);
            signature_->add(start);
            signature_->add(count);
            signature_->add(gpu->vao);
            signature_->add(shader.lit);
        }
        // With drawing off, the signature has still been fed.
        if (!drawing_) continue;
        glBindVertexArray(gpu->vao);
        // The last argument is a byte offset into the index buffer: start 36 gives 144 with
        // four-byte indices.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(start) * 4));
        glBindVertexArray(0);
        stats_.drawCalls++;
    }
    // A transparent last entry leaves depth writes off, and a later depth clear would then have no
    // effect.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render
