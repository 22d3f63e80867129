/*
 * Works on the vertex arrays and index list that the format readers fill in. The bounds methods
 * scan the positions and start from the first one, since starting from zero would stretch the box
 * to the origin; a mesh without positions gives zero corners. The index check returns the first
 * mismatch it meets.
 */
#include "platform/assets/mesh.h"

#include <algorithm>
#include <string>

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

std::string Mesh::indexProblem() const {
    const std::size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return "its normals do not match its vertices";
    if (!uvs.empty() && uvs.size() != n) return "its uvs do not match its vertices";
    if (indices.size() % 3 != 0) return "its index count is not a multiple of three";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past its " +
                   std::to_string(n) + " vertices";
    // The sum is taken in 64 bits because two 32-bit values could wrap round and pass for a small
    // end.
    for (std::size_t s = 0; s < submeshes.size(); ++s)
        if (static_cast<std::uint64_t>(submeshes[s].indexStart) + submeshes[s].indexCount > indices.size())
            return "submesh " + std::to_string(s) + " runs past its index list";
    return {};
}

void Mesh::releaseData() {
    positions = {};
    normals = {};
    uvs = {};
    indices = {};
    submeshes = {};
}

}  // namespace engine
