// glTF 2.0: .gltf with embedded (base64) or external .bin buffers, or binary
// .glb. Positions, normals, first uv set and indices of triangle primitives; node
// transforms applied; one submesh per material.

#include "platform/assets/mesh.h"
#include "platform/assets/mesh_builder.h"
#include "platform/assets/parse_util.h"
#include "platform/engine/limits.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

using assets_detail::MeshBuilder;

void setError(std::string* error, std::string text) { assets_detail::setMeshError(error, std::move(text)); }

}  // namespace

namespace {

using json = nlohmann::json;
using Mat = std::array<float, 16>;  // column-major

Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Column-major: a[k * 4 + rI] is row rI, column k. The product applies b first and then a, which
// is why addNode passes the parent as a and the node's own matrix as b.
Mat mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int rI = 0; rI < 4; ++rI) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + rI] * b[c * 4 + k];
            r[c * 4 + rI] = s;
        }
    return r;
}

// A full matrix wins over separate translation, rotation and scale. Parts that are left out keep
// the values that change nothing, and a list that is too short throws through at(), which
// parseGltf catches.
Mat nodeMatrix(const json& node) {
    if (node.contains("matrix")) {
        Mat m{};
        const auto& a = node.at("matrix");
        if (!a.is_array() || a.size() != 16) throw std::runtime_error("node matrix needs 16 numbers");
        for (int i = 0; i < 16; ++i) m[i] = a.at(i).get<float>();
        return m;
    }
    std::array<float, 3> t{0, 0, 0}, s{1, 1, 1};
    std::array<float, 4> q{0, 0, 0, 1};
    if (node.contains("translation"))
        for (int i = 0; i < 3; ++i) t[i] = node["translation"].at(i).get<float>();
    if (node.contains("scale"))
        for (int i = 0; i < 3; ++i) s[i] = node["scale"].at(i).get<float>();
    if (node.contains("rotation"))
        for (int i = 0; i < 4; ++i) q[i] = node["rotation"].at(i).get<float>();
    // The quaternion is stored x, y, z, w and is used as it comes, so it has to be of unit length.
    // For a quarter turn about z, z = w = 0.7071: m[0] = 1 - 2 * 0.5 = 0 and m[1] = 2 * 0.5 = 1,
    // so the x axis lands on y.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat m{1 - 2 * (y * y + z * z),
          2 * (x * y + z * w),
          2 * (x * z - y * w),
          0,
          2 * (x * y - z * w),
          1 - 2 * (x * x + z * z),
          2 * (y * z + x * w),
          0,
          2 * (x * z + y * w),
          2 * (y * z - x * w),
          1 - 2 * (x * x + y * y),
          0,
          t[0],
          t[1],
          t[2],
          1};
    // Scaling the columns, not the rows, makes the scale act before the rotation. The translation
    // column is left alone.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c * 4 + r] *= s[c];
    return m;
}

// Gathers six bits per character and emits a byte whenever eight are there. "TQ==" gives 19 and
// 16, so buf is 19 * 64 + 16 = 1232 with 12 bits; 1232 >> 4 = 77 is the one byte, and the 4 bits
// left over are dropped. Both the standard and the URL alphabet are taken, and a character outside
// them fails the whole text.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view s) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    out.reserve(s.size() * 3 / 4);
    unsigned buf = 0;
    int bits = 0;
    for (char c : s) {
        if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
        const int v = val(c);
        if (v < 0) return std::nullopt;
        // Bits already emitted are not cleared; they drift off the top of the unsigned value, and
        // the mask below picks out just the new byte.
        buf = (buf << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buf >> bits) & 0xFF));
        }
    }
    return out;
}

// Turns "my%20mesh.bin" into "my mesh.bin": the digits 2 and 0 make 2 * 16 + 0 = 32, a space. A
// percent sign without two hex digits after it is kept as plain text.
std::string percentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            const int h = hex(s[i + 1]), l = hex(s[i + 2]);
            if (h >= 0 && l >= 0) {
                out.push_back(static_cast<char>(h * 16 + l));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// The parsed document together with its loaded buffers. The buffers stand in the document's own
// order, because buffer views name them by number, so they must be loaded before anything is read.
// The readers report trouble by throwing.
struct Gltf {
    json doc;
    std::vector<std::vector<std::uint8_t>> buffers;

    // Reads accessor `index` as `width` components per element, converted to float
    // (normalised integers scaled to 0..1 / -1..1).
    std::vector<float> readFloats(std::size_t index, int width) const {
        // The path to the data is accessor, buffer view, buffer. Each at() throws when a key or an
        // element is missing, so a broken link ends the import instead of reading elsewhere.
        const auto& acc = doc.at("accessors").at(index);
        if (acc.contains("sparse")) throw std::runtime_error("sparse accessors are not supported");
        static const std::map<std::string, int> widths = {
            {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
        auto wIt = widths.find(acc.at("type").get<std::string>());
        if (wIt == widths.end() || wIt->second != width)
            throw std::runtime_error("accessor " + std::to_string(index) + " has the wrong type");
        const int comp = acc.at("componentType").get<int>();
        const bool normalized = acc.value("normalized", false);
        int compSize = 0;
        // Bytes per component. The decoding loop below shows the types: 5120 and 5121 are signed
        // and unsigned 8-bit, 5122 and 5123 the same in 16-bit, 5125 is unsigned 32-bit and 5126
        // is float.
        switch (comp) {
            case 5120:
            case 5121:
                compSize = 1;
                break;
            case 5122:
            case 5123:
                compSize = 2;
                break;
            case 5125:
            case 5126:
                compSize = 4;
                break;
            default:
                throw std::runtime_error("accessor " + std::to_string(index) +
                                         " has an unknown component type");
        }
        const std::size_t count = acc.at("count").get<std::size_t>();
        // The count comes from the file, so it is capped at 67,108,864 elements before the output
        // is allocated from it.
        if (count > (std::size_t(1) << 26)) throw std::runtime_error("accessor too large");
        std::vector<float> out(count * width, 0.0f);
        if (!acc.contains("bufferView")) return out;  // all zeros, as the format says
        const auto& view = doc.at("bufferViews").at(acc.at("bufferView").get<std::size_t>());
        const std::size_t bufIndex = view.at("buffer").get<std::size_t>();
        if (bufIndex >= buffers.size()) throw std::runtime_error("buffer view names a missing buffer");
        const auto& buf = buffers[bufIndex];
        const std::size_t viewOffset = view.value("byteOffset", std::size_t(0));
        const std::size_t viewLength = view.at("byteLength").get<std::size_t>();
        const std::size_t elemSize = static_cast<std::size_t>(compSize) * width;
        // Without a stride the elements are packed tightly. Three floats take 12 bytes; in an
        // interleaved view with a stride of 32, element 2 starts at byte 64, not 24.
        const std::size_t stride = view.value("byteStride", elemSize);
        const std::size_t accOffset = acc.value("byteOffset", std::size_t(0));
        // The length is compared with what remains after the offset, and the offset is tested
        // first, so the unsigned subtraction cannot wrap.
        if (viewOffset > buf.size() || viewLength > buf.size() - viewOffset || stride < elemSize)
            throw std::runtime_error("buffer view outside its buffer");
        // The last element needs its own bytes only, not a whole stride. Three elements of 12
        // bytes at a stride of 32 take 2 * 32 + 12 = 76 bytes, so a view that ends there is
        // accepted.
        if (count > 0 && (accOffset > viewLength || (count - 1) * stride + elemSize > viewLength - accOffset))
            throw std::runtime_error("accessor " + std::to_string(index) + " outside its buffer view");
        const std::uint8_t* base = buf.data() + viewOffset + accOffset;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = base + i * stride;
            for (int c = 0; c < width; ++c) {
                const std::uint8_t* p = e + c * compSize;
                float f = 0;
                switch (comp) {
                    case 5126:
                        // Copied rather than read through a cast pointer, since the offsets from
                        // the file need not be aligned for the type. The wider integers below are
                        // read the same way.
                        std::memcpy(&f, p, 4);
                        break;
                    case 5121:
                        f = normalized ? *p / 255.0f : *p;
                        break;
                    case 5120: {
                        std::int8_t x;
                        std::memcpy(&x, p, 1);
                        // The signed range has one more negative value than positive: -128 / 127
                        // is about -1.008, so it is clamped to -1. The 16-bit case does likewise.
                        f = normalized ? std::max(x / 127.0f, -1.0f) : x;
                        break;
                    }
                    case 5123: {
                        std::uint16_t x;
                        std::memcpy(&x, p, 2);
                        f = normalized ? x / 65535.0f : x;
                        break;
                    }
                    case 5122: {
                        std::int16_t x;
                        std::memcpy(&x, p, 2);
                        f = normalized ? std::max(x / 32767.0f, -1.0f) : x;
                        break;
                    }
                    case 5125: {
                        std::uint32_t x;
                        std::memcpy(&x, p, 4);
                        f = static_cast<float>(x);
                        break;
                    }
                }
                out[i * width + c] = f;
            }
        }
        return out;
    }

    // Returns vertex numbers local to one primitive. addMesh checks them against that primitive's
    // vertex count and shifts them to their place in the whole mesh.
    std::vector<std::uint32_t> readIndices(std::size_t index) const {
        const auto& acc = doc.at("accessors").at(index);
        const int comp = acc.at("componentType").get<int>();
        if (comp != 5121 && comp != 5123 && comp != 5125)
            throw std::runtime_error("indices must be unsigned integers");
        // Floats hold every u16 exactly but not every u32: read u32 indices directly.
        if (comp == 5125) {
            // Unlike in readFloats, an accessor without a buffer view throws here instead of
            // giving zeros.
            const auto& view = doc.at("bufferViews").at(acc.at("bufferView").get<std::size_t>());
            const auto& buf = buffers.at(view.at("buffer").get<std::size_t>());
            const std::size_t off =
                view.value("byteOffset", std::size_t(0)) + acc.value("byteOffset", std::size_t(0));
            const std::size_t count = acc.at("count").get<std::size_t>();
            const std::size_t stride = view.value("byteStride", std::size_t(4));
            if (stride < 4 || off > buf.size() || (count > 0 && (count - 1) * stride + 4 > buf.size() - off))
                throw std::runtime_error("index accessor outside its buffer");
            std::vector<std::uint32_t> out(count);
            for (std::size_t i = 0; i < count; ++i) std::memcpy(&out[i], buf.data() + off + i * stride, 4);
            return out;
        }
        const auto f = readFloats(index, 1);
        std::vector<std::uint32_t> out(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) out[i] = static_cast<std::uint32_t>(f[i]);
        return out;
    }
};

// Appends the mesh's vertices, moved by m, and hands its triangles to the builder. It runs once
// for each node that names the mesh, so a mesh placed by two nodes is stored twice, each copy with
// its own transform baked in.
void addMesh(const Gltf& g, std::size_t meshIndex, const Mat& m, Mesh& mesh, MeshBuilder& builder) {
    const auto& gm = g.doc.at("meshes").at(meshIndex);
    // A primitive that gives no mode counts as triangles. Other modes, and primitives without
    // positions, are passed over without an error; if nothing else is left, parseGltf reports that
    // there are no triangles.
    for (const auto& prim : gm.at("primitives")) {
        if (prim.value("mode", 4) != 4) continue;  // triangles only
        const auto& attrs = prim.at("attributes");
        if (!attrs.contains("POSITION")) continue;
        const auto pos = g.readFloats(attrs.at("POSITION").get<std::size_t>(), 3);
        const std::size_t n = pos.size() / 3;
        std::vector<float> nor, uv;
        if (attrs.contains("NORMAL")) nor = g.readFloats(attrs.at("NORMAL").get<std::size_t>(), 3);
        if (attrs.contains("TEXCOORD_0")) uv = g.readFloats(attrs.at("TEXCOORD_0").get<std::size_t>(), 2);
        // The lists are flat floats, three per normal and two per uv, so they are compared with n
        // * 3 and n * 2. The loop below indexes all of them with the same i and relies on this.
        if ((!nor.empty() && nor.size() != n * 3) || (!uv.empty() && uv.size() != n * 2))
            throw std::runtime_error("attributes of one primitive differ in count");
        // Where this primitive's vertices begin in the shared arrays. With 24 vertices already
        // there, its local index 5 becomes 29.
        const std::size_t base = mesh.positions.size();
        if (base + n > std::numeric_limits<std::uint32_t>::max()) throw std::runtime_error("mesh too large");
        // Keep normals and uvs one per position across primitives that lack them.
        if (!nor.empty() && mesh.normals.size() < base) mesh.normals.resize(base);
        // If 4 vertices came before without uvs and this primitive has them, the list first grows
        // to 4 zero entries. The reverse case is met in the loop, which adds a zero for each
        // vertex that lacks one.
        if (!uv.empty() && mesh.uvs.size() < base) mesh.uvs.resize(base);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = pos[i * 3], y = pos[i * 3 + 1], z = pos[i * 3 + 2];
            const Vec3 p{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                         m[2] * x + m[6] * y + m[10] * z + m[14]};
            // The mirroring comes after the transform, because node matrices are written for the
            // file's right-handed space. Mirroring first would turn the rotations the wrong way.
            mesh.positions.push_back({-p.x, p.y, p.z});
            if (!nor.empty()) {
                // A normal is a direction, so the translation in m[12] to m[14] is left out. The
                // result is normalised because a scale in the matrix changes its length.
                const float a = nor[i * 3], b = nor[i * 3 + 1], c = nor[i * 3 + 2];
                const Vec3 q = Vec3{m[0] * a + m[4] * b + m[8] * c, m[1] * a + m[5] * b + m[9] * c,
                                    m[2] * a + m[6] * b + m[10] * c}
                                   .normalized();
                mesh.normals.push_back({-q.x, q.y, q.z});
            } else if (!mesh.normals.empty()) {
                mesh.normals.push_back({});
            }
            if (!uv.empty())
                mesh.uvs.push_back({uv[i * 2], 1.0f - uv[i * 2 + 1]});
            else if (!mesh.uvs.empty())
                mesh.uvs.push_back({});
        }
        std::vector<std::uint32_t> idx;
        if (prim.contains("indices")) {
            idx = g.readIndices(prim.at("indices").get<std::size_t>());
        } else {
            // Without an index list the vertices are taken in order, three to a triangle.
            idx.resize(n);
            for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(i);
        }
        // The builder groups by this name, so materials of the same name share a submesh, and
        // primitives without a material gather under the empty name. An unnamed material at
        // position 2 becomes "material2".
        std::string material;
        if (prim.contains("material")) {
            const std::size_t mi = prim.at("material").get<std::size_t>();
            const auto& mat = g.doc.at("materials").at(mi);
            material = mat.value("name", "material" + std::to_string(mi));
        }
        // One or two indices left at the end make no triangle and are dropped. Corners are passed
        // in file order, since the builder reverses the winding itself.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Checked against this primitive's own count before base is added; afterwards a bad
            // index could land unnoticed on a vertex of another primitive.
            if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n)
                throw std::runtime_error("index out of range");
            builder.triangle(material, static_cast<std::uint32_t>(base + idx[i]),
                             static_cast<std::uint32_t>(base + idx[i + 1]),
                             static_cast<std::uint32_t>(base + idx[i + 2]));
        }
    }
}

// Walks the tree depth first, giving each child its parent's combined matrix. The depth counts
// along one path, while the budget is passed by reference and so counts every visit across the
// whole scene.
void addNode(const Gltf& g, std::size_t nodeIndex, const Mat& parent, Mesh& mesh, MeshBuilder& builder,
             int depth, int& budget) {
    // Nodes are a tree by the format's rules; a broken file with cycles or shared
    // children must not make us recurse without end.
    if (depth > kMaxNestingDepth || --budget < 0) throw std::runtime_error("node tree too deep or too large");
    const auto& node = g.doc.at("nodes").at(nodeIndex);
    const Mat m = mul(parent, nodeMatrix(node));
    if (node.contains("mesh")) addMesh(g, node.at("mesh").get<std::size_t>(), m, mesh, builder);
    if (node.contains("children"))
        for (const auto& c : node.at("children"))
            addNode(g, c.get<std::size_t>(), m, mesh, builder, depth + 1, budget);
}

}  // namespace

// Unpacks the container, parses the JSON, loads the buffers, walks the nodes and lets the builder
// lay out the submeshes, in that order, as each step reads what the one before it left. The
// helpers throw on bad content, and the catch below turns that into a null result with the reason
// in `error`.
std::shared_ptr<Mesh> Mesh::parseGltf(std::string name, std::span<const std::uint8_t> bytes,
                                      const SiblingReader& siblings, std::string* error) {
    Gltf g;
    std::string_view jsonText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::vector<std::uint8_t>> glbBin;
    // Does no range check of its own, so callers compare the offset with the size first.
    auto rd32 = [&](std::size_t off) {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + off, 4);
        return v;
    };
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        // Binary container: 12-byte header, a JSON chunk, then an optional BIN chunk.
        if (bytes.size() < 20) {
            setError(error, "truncated binary glTF");
            return nullptr;
        }
        // The first chunk's length is at byte 12 and its type at byte 16, so its text starts at
        // byte 20.
        const std::size_t jsonLen = rd32(12);
        if (rd32(16) != 0x4E4F534A || jsonLen > bytes.size() - 20) {
            setError(error, "binary glTF without a JSON chunk");
            return nullptr;
        }
        jsonText = jsonText.substr(20, jsonLen);
        // Chunks are padded to four bytes. A JSON chunk of 101 bytes takes up 104, which puts the
        // next chunk at 20 + 104 = 124.
        const std::size_t binAt = 20 + ((jsonLen + 3) & ~std::size_t(3));
        // A missing second chunk is no error yet; it matters only if a buffer without a uri asks
        // for it later.
        if (binAt + 8 <= bytes.size() && rd32(binAt + 4) == 0x004E4942) {
            const std::size_t binLen = rd32(binAt);
            if (binLen > bytes.size() - binAt - 8) {
                setError(error, "truncated binary glTF buffer");
                return nullptr;
            }
            glbBin.emplace(bytes.begin() + static_cast<std::ptrdiff_t>(binAt + 8),
                           bytes.begin() + static_cast<std::ptrdiff_t>(binAt + 8 + binLen));
        }
    }
    // Nesting past the shared limit is refused while parsing: the document tree is
    // walked by recursion afterwards.
    bool tooDeep = false;
    // Returning false makes the parser drop the value, which alone would look like broken JSON.
    // The flag keeps the two apart and is therefore tested first below.
    const json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxNestingDepth) tooDeep = true;
        return !tooDeep;
    };
    // The final false turns exceptions off, so bad JSON comes back as a discarded value. This call
    // stands outside the try block and depends on that.
    g.doc = json::parse(jsonText.begin(), jsonText.end(), depthLimit, false);
    if (tooDeep) {
        setError(error, "glTF JSON nested more than " + std::to_string(kMaxNestingDepth) + " levels deep");
        return nullptr;
    }
    if (g.doc.is_discarded() || !g.doc.is_object()) {
        setError(error, "malformed glTF JSON");
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(std::move(name));
    try {
        const std::string version = g.doc.at("asset").value("version", "");
        // The dot is part of the test: "2.0" and "2.1" pass, "20" does not, and neither does a
        // missing version, which reads as empty.
        if (version.rfind("2.", 0) != 0)
            throw std::runtime_error("glTF version '" + version + "' is not 2.x");
        if (g.doc.contains("buffers")) {
            for (const auto& b : g.doc.at("buffers")) {
                // A buffer without a uri stands for the binary chunk of the .glb and gets a copy
                // of it.
                if (!b.contains("uri")) {
                    if (!glbBin) throw std::runtime_error("buffer without uri outside a .glb");
                    g.buffers.push_back(*glbBin);
                    continue;
                }
                const std::string uri = b.at("uri").get<std::string>();
                if (uri.rfind("data:", 0) == 0) {
                    const auto comma = uri.find(',');
                    if (comma == std::string::npos ||
                        uri.substr(0, comma).find(";base64") == std::string::npos)
                        throw std::runtime_error("data uri is not base64");
                    auto data = decodeBase64(std::string_view(uri).substr(comma + 1));
                    if (!data) throw std::runtime_error("broken base64 buffer");
                    g.buffers.push_back(std::move(*data));
                } else {
                    // File names in a uri are percent-encoded, so they are decoded before the
                    // lookup. With no reader given, the file counts as not found.
                    auto data = siblings ? siblings(percentDecode(uri)) : std::nullopt;
                    if (!data) throw std::runtime_error("buffer file '" + uri + "' not found");
                    g.buffers.push_back(std::move(*data));
                }
            }
        }
        MeshBuilder builder(*mesh);
        // Only nodes reached from the chosen scene are imported, and scene 0 is taken when none is
        // named. A file without scenes or nodes has each of its meshes added once, untransformed.
        if (g.doc.contains("scenes") && g.doc.contains("nodes")) {
            const std::size_t si = g.doc.value("scene", std::size_t(0));
            // One budget for all root nodes together, so many roots cannot each start a fresh
            // count.
            int budget = 100000;
            for (const auto& n : g.doc.at("scenes").at(si).value("nodes", json::array()))
                addNode(g, n.get<std::size_t>(), identity(), *mesh, builder, 0, budget);
        } else if (g.doc.contains("meshes")) {
            for (std::size_t i = 0; i < g.doc.at("meshes").size(); ++i)
                addMesh(g, i, identity(), *mesh, builder);
        }
        // Until this call the triangles live in the builder alone and the mesh's index list is
        // empty, so the test for an empty mesh has to come after it.
        builder.finish();
    } catch (const std::exception& e) {
        setError(error, e.what());
        return nullptr;
    }
    if (mesh->indices.empty()) {
        setError(error, "no triangles");
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
