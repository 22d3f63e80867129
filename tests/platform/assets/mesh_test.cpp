#include "asset_test_util.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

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

// The reader's issues: the refusal at its line in the OBJ, what was left out
// at its line in the OBJ or in the library that holds it.
TEST_F(MeshTest, ObjIssuesComeBackWithTheirFileAndLine) {
    using L = engine::log::Level;
    struct Case {
        const char* obj;
        bool read;
        std::vector<engine::ReadIssue> issues;
    };
    const Case cases[] = {
        {"v 0 0 0\n\nv a b c\n", false, {{"models/m.obj", 3, "expected three numbers after 'v'", L::Error}}},
        {"v 0 0 0\nf 1 2 3\n", false, {{"models/m.obj", 2, "face index '2' out of range", L::Error}}},
        {"# nothing\n", false, {{"models/m.obj", 0, "no faces", L::Error}}},
        {"mtllib gone.mtl lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl stone\nf 1 2 3\n",
         true,
         {{"models/m.obj", 1, "materials library 'gone.mtl' not found", L::Warning},
          {"models/lib.mtl", 2, "'Kd' needs three numbers (left out)", L::Warning}}},
    };
    ObjSiblings siblings;
    siblings.readText = [](std::string_view path) -> std::optional<std::string> {
        if (path == "lib.mtl") return std::string("newmtl stone\nKd red\n");
        return std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        engine::ReadResult read("models/m.obj");
        EXPECT_EQ(Mesh::parseObj("m", c.obj, read, &siblings) != nullptr, c.read);
        EXPECT_EQ(read.issues, c.issues);
    }
}

TEST_F(MeshTest, ObjMaterialsComeFromItsLibraries) {
    std::map<std::string, std::string> files = {
        {"tomb.mtl",
         "Kd 1 0 0\n"  // before any material: describes nothing
         "newmtl stone\nKd 0.5 0.25 1.5\nmap_Kd -s 1 1 1 pictures/stone.png\n"
         "newmtl glass\nKd 0.2 0.2 0.2\nd 0.5\n"
         "newmtl moss\nTr 0.25\nKd green\nmap_Kd missing.png\n"}};
    auto stone = std::make_shared<Texture>("stone", 1, 1, std::vector<std::uint8_t>{1, 2, 3, 255});
    ObjSiblings siblings;
    siblings.readText = [&](std::string_view path) -> std::optional<std::string> {
        auto it = files.find(std::string(path));
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    siblings.texture = [&](std::string_view ref) -> std::shared_ptr<Texture> {
        return ref == "pictures/stone.png" ? stone : nullptr;
    };
    const std::string obj = std::string("mtllib tomb.mtl other.mtl\nmtllib tomb.mtl\n") + kObj +
                            "usemtl glass\nf 1 2 3\nusemtl moss\nf 2 3 4\nusemtl lost\nf 1 3 4\n";
    std::string error;
    std::vector<std::string> warnings;
    auto mesh = Mesh::parseObj("tomb", obj, &error, &siblings, &warnings);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->submeshes.size(), 5u);
    struct Expect {
        const char* material;
        Color color;
        bool textured;
        int queue;
    };
    const Expect expects[] = {
        {"stone", {0.5f, 0.25f, 1, 1}, true, 2000},        // Kd clamped to 0..1, its picture found
        {"wood", {}, false, 0},                            // not in the library: no material of its own
        {"glass", {0.2f, 0.2f, 0.2f, 0.5f}, false, 3000},  // see-through: blended after the rest
        {"moss", {1, 1, 1, 0.75f}, false, 3000},           // Tr is 1 - d; "Kd green" is left out
        {"lost", {}, false, 0},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const SubMesh& sm = mesh->submeshes[i];
        EXPECT_EQ(sm.material, expects[i].material);
        if (!expects[i].queue) {
            EXPECT_EQ(sm.fileMaterial, nullptr) << sm.material;
            continue;
        }
        ASSERT_NE(sm.fileMaterial, nullptr) << sm.material;
        EXPECT_EQ(sm.fileMaterial->getColor("_Color"), expects[i].color) << sm.material;
        EXPECT_EQ(bool(sm.fileMaterial->getTexture("_MainTex")), expects[i].textured) << sm.material;
        EXPECT_EQ(sm.fileMaterial->renderQueue(), expects[i].queue) << sm.material;
    }
    const std::vector<std::string> expectedWarnings = {
        "materials library 'other.mtl' not found",  // tomb.mtl is read once, however often named
        "tomb.mtl:11: picture 'missing.png' of material moss not found (left out)",
        "tomb.mtl:10: 'Kd' needs three numbers (left out)",
        "material 'wood' is in none of its libraries",
        "material 'lost' is in none of its libraries",
    };
    std::vector<std::string> sorted = warnings, want = expectedWarnings;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
}

TEST_F(MeshTest, ObjWithoutNormalsGetsThemFacingTheWayItsFacesDo) {
    // Counter-clockwise seen from -z in the file: facing -z there and here.
    auto mesh = Mesh::parseObj("quad", "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 4 3 2\n");
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->normals.size(), 4u);
    for (const Vec3& n : mesh->normals) EXPECT_EQ(n, (Vec3{0, 0, -1}));
}

TEST_F(MeshTest, IndexProblemsAreNamed) {
    struct Case {
        std::vector<std::uint32_t> indices;
        std::vector<SubMesh> submeshes;
        std::string problem;
    };
    const Case cases[] = {
        {{0, 1, 2}, {{0, 3, "", nullptr}}, ""},
        {{0, 1, 3}, {}, "index 2 is 3, past its 3 vertices"},
        {{0, 1}, {}, "its index count is not a multiple of three"},
        {{0, 1, 2}, {{0, 6, "", nullptr}}, "submesh 0 runs past its index list"},
    };
    for (const Case& c : cases) {
        Mesh m("m");
        m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.indices = c.indices;
        m.submeshes = c.submeshes;
        EXPECT_EQ(m.indexProblem(), c.problem);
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
