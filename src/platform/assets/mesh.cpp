#include "platform/assets/mesh.h"

#include <algorithm>

// The readers of each format are in mesh_obj.cpp and mesh_gltf.cpp.

namespace engine {

Vec3 Mesh::boundsMin() const {
    if (positions.empty()) return {};
    Vec3 r = positions[0];
    for (const auto& p : positions) r = {std::min(r.x, p.x), std::min(r.y, p.y), std::min(r.z, p.z)};
    return r;
}

Vec3 Mesh::boundsMax() const {
    if (positions.empty()) return {};
    Vec3 r = positions[0];
    for (const auto& p : positions) r = {std::max(r.x, p.x), std::max(r.y, p.y), std::max(r.z, p.z)};
    return r;
}

void Mesh::releaseData() {
    positions = {};
    normals = {};
    uvs = {};
    indices = {};
    submeshes = {};
}

}  // namespace engine
