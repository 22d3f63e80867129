#pragma once
// A triangle mesh read from Wavefront OBJ or glTF 2.0 (.gltf with embedded base64
// or external .bin buffers, or binary .glb): positions, normals, uvs and one index
// list split into submeshes, each with the name of its material.
//
// Both formats are right-handed; the engine is left-handed (x right, y up, z
// forward), so x is mirrored and the triangle winding reversed on import, and
// glTF's top-left uv origin becomes the engine's bottom-left one.

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    std::string material;  // empty when the file names none
};

class Mesh : public Asset {
public:
    explicit Mesh(std::string name) : Asset(std::move(name)) {}

    // Reads a file next to the mesh (a .bin buffer), by a path relative to the mesh.
    using SiblingReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;

    static std::shared_ptr<Mesh> parseObj(std::string name, std::string_view text,
                                          std::string* error = nullptr);
    static std::shared_ptr<Mesh> parseGltf(std::string name, std::span<const std::uint8_t> bytes,
                                           const SiblingReader& siblings, std::string* error = nullptr);

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty or one per position
    std::vector<Vec2> uvs;      // empty or one per position
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> submeshes;

    std::size_t vertexCount() const { return positions.size(); }
    // Axis-aligned bounds of the positions: min and max corners.
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

protected:
    void releaseData() override;
};

}  // namespace engine
