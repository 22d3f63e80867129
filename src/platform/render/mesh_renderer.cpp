#include "platform/render/mesh_renderer.h"

#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/engine/registry.h"

namespace engine {

Material* MeshRenderer::materialFor(std::size_t index) const {
    if (index == 0 || materials.empty()) {
        if (index == 0 && material) return material.get();
        if (index == 0 && !materials.empty()) return materials.front().get();
    }
    if (index > 0 && index - 1 < materials.size()) return materials[index - 1].get();
    if (!materials.empty()) return materials.back().get();
    return material.get();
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
