#pragma once
// Draws a mesh with one material per submesh (the last material serves the
// submeshes beyond the list). Materials draw in the order of their render queue;
// queues from 3000 on are transparent: blended, drawn after opaque geometry and
// without writing depth.

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

#include <vector>

namespace engine {

class Mesh;
class Material;

class MeshRenderer : public Behaviour {
public:
    AssetRef<Mesh> mesh;
    AssetRef<Material> material;                // first submesh's material
    std::vector<AssetRef<Material>> materials;  // further submeshes, in order
    bool visible = true;

    // The material of submesh `index`, null when none is set.
    Material* materialFor(std::size_t index) const;
};

// Registers MeshRenderer with the scene reader. Safe to call more than once.
void registerRenderTypes();

}  // namespace engine
