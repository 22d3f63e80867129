#pragma once
// Draws a mesh with one material per submesh (the last material serves the
// submeshes beyond the list). Materials draw in the order of their render queue;
// queues from 3000 on are transparent: blended, drawn after opaque geometry and
// without writing depth. A renderer given no material at all draws each
// submesh with the material its mesh file describes (an OBJ's .mtl).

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

    // The material of submesh `index`: the scene's, else the mesh file's; null
    // when neither gives one.
    Material* materialFor(std::size_t index) const;
    // The materials the renderer draws with, one per submesh (at least one):
    // the scene's list when it gives one, else the mesh file's. Changing one
    // changes every renderer that shares it.
    std::vector<Material*> sharedMaterials() const;
};

// Registers MeshRenderer with the scene reader. Safe to call more than once.
void registerRenderTypes();

}  // namespace engine
