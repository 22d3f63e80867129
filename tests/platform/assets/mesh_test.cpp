#include "asset_test_util.h"

#include <cstring>

using namespace engine;
using namespace assets_test;

namespace {

class MeshTest : public AssetTest {};

const char* kObj = R"(# a quad and a triangle with two materials
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl stone
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl wood
f 1/1/1 3/3/1 -1/4/1
)";

TEST_F(MeshTest, ReadsObjFacesUvsAndMaterialGroups) {
    std::string error;
    auto mesh = Mesh::parseObj("model", kObj, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->vertexCount(), 4u);  // shared corners are one vertex
    EXPECT_EQ(mesh->uvs.size(), 4u);
    EXPECT_EQ(mesh->normals.size(), 4u);
    ASSERT_EQ(mesh->submeshes.size(), 2u);
    EXPECT_EQ(mesh->submeshes[0].material, "stone");
    EXPECT_EQ(mesh->submeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh->submeshes[1].material, "wood");
    EXPECT_EQ(mesh->submeshes[1].indexStart, 6u);
    EXPECT_EQ(mesh->submeshes[1].indexCount, 3u);
    // Right-handed files are mirrored in x for the left-handed engine.
    EXPECT_EQ(mesh->boundsMin(), (Vec3{-1, 0, 0}));
    EXPECT_EQ(mesh->boundsMax(), (Vec3{0, 1, 0}));
    EXPECT_EQ(mesh->normals[0], (Vec3{-0.0f, 0, 1}));
}

TEST_F(MeshTest, RefusesBrokenObj) {
    for (const char* bad : {"v 1 2\nf 1 1 1\n", "v 0 0 0\nf 1 2 3\n", "v a b c\n", "# nothing\n"}) {
        std::string error;
        EXPECT_FALSE(Mesh::parseObj("m", bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// One triangle: three float positions (36 bytes) then three u16 indices (6 bytes).
std::string gltfTriangle(const std::string& bufferUri) {
    return R"({"asset":{"version":"2.0"},
      "buffers":[{"byteLength":42,"uri":")" +
           bufferUri + R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                   {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],
      "materials":[{"name":"bronze"}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
      "nodes":[{"mesh":0,"translation":[0,0,5]}],
      "scenes":[{"nodes":[0]}]})";
}

Bytes triangleBuffer() {
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t idx[3] = {0, 1, 2};
    Bytes b(42);
    std::memcpy(b.data(), pos, 36);
    std::memcpy(b.data() + 36, idx, 6);
    return b;
}

std::string base64(const Bytes& b) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < b.size(); i += 3) {
        unsigned v = b[i] << 16 | (i + 1 < b.size() ? b[i + 1] << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
        out += t[v >> 18 & 63];
        out += t[v >> 12 & 63];
        out += i + 1 < b.size() ? t[v >> 6 & 63] : '=';
        out += i + 2 < b.size() ? t[v & 63] : '=';
    }
    return out;
}

TEST_F(MeshTest, ReadsGltfWithEmbeddedOrSeparateBuffers) {
    ASSERT_TRUE(assets::writeArchive(
        dir / "models",
        {
            {"tomb/embedded.gltf",
             textBytes(gltfTriangle("data:application/octet-stream;base64," + base64(triangleBuffer())))},
            {"tomb/split.gltf", textBytes(gltfTriangle("split.bin"))},
            {"tomb/split.bin", triangleBuffer()},
        }));
    auto archive = AssetArchive::open(dir / "models");
    ASSERT_TRUE(archive);
    for (const char* name : {"embedded", "split"}) {
        auto mesh = archive->loadAsset<Mesh>(name);
        ASSERT_TRUE(mesh) << name << "\n" << logs.all();
        EXPECT_EQ(mesh->vertexCount(), 3u);
        ASSERT_EQ(mesh->submeshes.size(), 1u);
        EXPECT_EQ(mesh->submeshes[0].material, "bronze");
        EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 2, 1}));  // winding reversed
        EXPECT_EQ(mesh->positions[1], (Vec3{-1, 0, 5}));                  // node moved, x mirrored
    }
    const int before = logs.errors();
    // c: a JSON document nested 100,000 levels deep.
    ASSERT_TRUE(assets::writeArchive(
        dir / "broken",
        {{"a.gltf", textBytes(gltfTriangle("missing.bin"))},
         {"b.gltf", textBytes("{\"asset\":")},
         {"c.gltf", textBytes("{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}")}}));
    auto broken = AssetArchive::open(dir / "broken");
    EXPECT_FALSE(broken->loadAsset<Mesh>("a"));
    EXPECT_FALSE(broken->loadAsset<Mesh>("b"));
    EXPECT_FALSE(broken->loadAsset<Mesh>("c"));
    EXPECT_EQ(logs.errors(), before + 3) << logs.all();
    EXPECT_NE(logs.all().find("'c.gltf' from asset archive broken: glTF JSON nested more than"),
              std::string::npos);
}

}  // namespace
