#pragma once
// Internal to the mesh readers (one file per format): the triangle collector
// that lays out one submesh per material.

#include "platform/assets/mesh.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine::assets_detail {

inline void setMeshError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Collects triangles per material, then lays them out one submesh per material in
// order of first use, so a material used in several groups is drawn once.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    void triangle(const std::string& material, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto it = groupIndex_.find(material);
        if (it == groupIndex_.end()) {
            it = groupIndex_.emplace(material, groups_.size()).first;
            groups_.push_back({material, {}});
        }
        auto& idx = groups_[it->second].second;
        // Mirroring x flips handedness; reversing the winding keeps front faces front.
        idx.insert(idx.end(), {a, c, b});
    }

    void finish() {
        for (auto& [material, idx] : groups_) {
            if (idx.empty()) continue;
            SubMesh sm;
            sm.indexStart = static_cast<std::uint32_t>(mesh_.indices.size());
            sm.indexCount = static_cast<std::uint32_t>(idx.size());
            sm.material = material;
            mesh_.indices.insert(mesh_.indices.end(), idx.begin(), idx.end());
            mesh_.submeshes.push_back(std::move(sm));
        }
    }

private:
    Mesh& mesh_;
    std::map<std::string, std::size_t> groupIndex_;
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> groups_;
};

}  // namespace engine::assets_detail
