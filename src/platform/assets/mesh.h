#pragma once
// A triangle mesh read from Wavefront OBJ or glTF 2.0 (.gltf with embedded base64
// or external .bin buffers, or binary .glb): positions, normals, uvs and one index
// list split into submeshes, each with the name of its material.
//
// Both formats are right-handed; the engine is left-handed (x right, y up, z
// forward), so x is mirrored and the triangle winding reversed on import, and
// glTF's top-left uv origin becomes the engine's bottom-left one.
//
// An OBJ's materials library (mtllib, a .mtl file beside it) gives each submesh
// a material of its own: the "Standard" shader (lit), the diffuse colour Kd and
// dissolve d as _Color, the diffuse map map_Kd as _MainTex (a texture of the
// same archive or folder, found like any related asset). A renderer given no
// materials draws with these.

#include "platform/assets/material.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/read_result.h"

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
    // The material the file itself describes (an OBJ's materials library); null
    // when it describes none.
    std::shared_ptr<Material> fileMaterial;
};

// What an OBJ reader may reach beside the file: its materials libraries and
// the pictures they name. Any of them may be empty.
struct ObjSiblings {
    // The text of a file by a path relative to the OBJ; nullopt when missing.
    std::function<std::optional<std::string>(std::string_view)> readText;
    // A texture by the reference a library names; null when missing.
    Material::TextureLookup texture;
};

class Mesh : public Asset {
public:
    explicit Mesh(std::string name) : Asset(std::move(name)) {}

    // Reads a file next to the mesh (a .bin buffer), by a path relative to the mesh.
    using SiblingReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;

    // `warnings` collects what was left out (a missing library or picture, an
    // unreadable value) while the mesh itself still loads.
    static std::shared_ptr<Mesh> parseObj(std::string name, std::string_view text,
                                          std::string* error = nullptr, const ObjSiblings* siblings = nullptr,
                                          std::vector<std::string>* warnings = nullptr);
    // The same, with what it found wrong as issues of `read` (its file is the
    // OBJ's; a library's issues name the library, in the OBJ's folder): the
    // refusal an error at its line, what was left out warnings.
    static std::shared_ptr<Mesh> parseObj(std::string name, std::string_view text, ReadResult& read,
                                          const ObjSiblings* siblings = nullptr);
    // The materials of a .mtl text by name (newmtl), in the order they appear.
    static std::vector<std::shared_ptr<Material>> parseMtl(std::string_view text, std::string_view file,
                                                           const Material::TextureLookup& textures,
                                                           std::vector<std::string>* warnings = nullptr);
    // The same, with a value left out a warning of `read` at its line.
    static std::vector<std::shared_ptr<Material>> parseMtl(std::string_view text,
                                                           const Material::TextureLookup& textures,
                                                           ReadResult& read);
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
    // "" when every index names a vertex and every submesh lies inside the
    // index list; else what is wrong, for the line that refuses the mesh.
    std::string indexProblem() const;

protected:
    void releaseData() override;
};

}  // namespace engine
