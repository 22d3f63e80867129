/*
 * Decides which material each submesh is drawn with, and makes the renderer's fields known to the
 * registry by name. Any material set on the renderer itself, in either field, rules out the mesh
 * file's materials for all its submeshes, not just for the first.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/engine/registry.h"

#include <algorithm>

namespace engine {

Material* MeshRenderer::materialFor(std::size_t index) const {
    if (material || !materials.empty()) {
        // With M as the first material and A, B in the list, submeshes 0 to 3 get M, A, B, B; with
        // M alone, all get M.
        if (index == 0 && material) return material.get();
        if (index == 0) return materials.front().get();
        if (index - 1 < materials.size()) return materials[index - 1].get();
        if (!materials.empty()) return materials.back().get();
        return material.get();
    }
    const Mesh* m = mesh.get();
    if (!m || index >= m->submeshes.size()) return nullptr;
    const std::shared_ptr<Material>& own = m->submeshes[index].fileMaterial;
    // The mesh can still hold a material that is no longer alive; it counts as none.
    return own && own->alive() ? own.get() : nullptr;
}

std::vector<Material*> MeshRenderer::sharedMaterials() const {
    std::vector<Material*> out;
    const Mesh* m = mesh.get();
    // No mesh, or one without submeshes, counts as one, so the result is then a single null.
    const std::size_t subs = std::max<std::size_t>(1, m ? m->submeshes.size() : 0);
    if (material || !materials.empty()) {
        // The scene's list as given: the first material, then the rest.
        if (material) out.push_back(material.get());
        for (const auto& x : materials) out.push_back(x.get());
        return out;
    }
    for (std::size_t i = 0; i < subs; ++i) out.push_back(materialFor(i));
    return out;
}

void registerRenderTypes() {
    if (Registry::find("MeshRenderer")) return;
    Registry::add<MeshRenderer>("MeshRenderer", "Behaviour")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("materials", &MeshRenderer::materials)
        .field("visible", &MeshRenderer::visible);
}

}  // namespace engine
