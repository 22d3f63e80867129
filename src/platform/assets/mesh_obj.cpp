// Wavefront OBJ: v, vt, vn, f (polygons split into triangles, negative indices
// counted from the end) and usemtl, which starts a submesh of that material.

#include "platform/assets/mesh.h"
#include "platform/assets/mesh_builder.h"
#include "platform/assets/parse_util.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {
namespace {

using assets_detail::MeshBuilder;

void setError(std::string* error, std::string text) { assets_detail::setMeshError(error, std::move(text)); }

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::parseObj(std::string name, std::string_view text, std::string* error) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    struct Key {
        long long v, t, n;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<long long>()(k.v * 1000003LL ^ k.t * 10007LL ^ k.n);
        }
    };
    std::unordered_map<Key, std::uint32_t, KeyHash> vertexOf;
    bool anyUv = false, anyNormal = false;
    std::vector<std::array<long long, 3>> corners;  // resolved (v, t, n) per vertex
    MeshBuilder builder(*mesh);
    std::string material;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& why) {
        setError(error, "line " + std::to_string(lineNo) + ": " + why);
        return nullptr;
    };
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto w = splitWords(line);
        if (w.empty()) continue;
        auto num = [&](std::size_t i) {
            return i < w.size() ? assets_detail::parseFloat(w[i]) : std::nullopt;
        };
        if (w[0] == "v" || w[0] == "vn") {
            auto x = num(1), y = num(2), z = num(3);
            if (!x || !y || !z) return fail("expected three numbers after '" + std::string(w[0]) + "'");
            (w[0] == "v" ? v : vn).push_back({-*x, *y, *z});
        } else if (w[0] == "vt") {
            auto x = num(1), y = num(2);
            if (!x) return fail("expected numbers after 'vt'");
            vt.push_back({*x, y ? *y : 0.0f});
        } else if (w[0] == "usemtl") {
            material = w.size() > 1 ? std::string(w[1]) : std::string();
        } else if (w[0] == "f") {
            if (w.size() < 4) return fail("a face needs at least three corners");
            std::vector<std::uint32_t> face;
            for (std::size_t i = 1; i < w.size(); ++i) {
                long long idx[3] = {0, 0, 0};
                std::string_view c = w[i];
                for (int part = 0; part < 3 && !c.empty(); ++part) {
                    const std::size_t slash = c.find('/');
                    std::string_view s = c.substr(0, slash);
                    if (!s.empty()) {
                        auto n = assets_detail::parseInt(s);
                        if (!n || *n == 0) return fail("bad face index '" + std::string(w[i]) + "'");
                        const long long count = part == 0   ? static_cast<long long>(v.size())
                                                : part == 1 ? static_cast<long long>(vt.size())
                                                            : static_cast<long long>(vn.size());
                        const long long r = *n > 0 ? *n : count + *n + 1;
                        if (r < 1 || r > count)
                            return fail("face index '" + std::string(w[i]) + "' out of range");
                        idx[part] = r;
                    }
                    if (slash == std::string_view::npos) break;
                    c = c.substr(slash + 1);
                }
                if (idx[0] == 0) return fail("face corner without a position");
                const Key key{idx[0], idx[1], idx[2]};
                auto it = vertexOf.find(key);
                if (it == vertexOf.end()) {
                    it = vertexOf.emplace(key, static_cast<std::uint32_t>(corners.size())).first;
                    corners.push_back({idx[0], idx[1], idx[2]});
                    anyUv |= idx[1] != 0;
                    anyNormal |= idx[2] != 0;
                }
                face.push_back(it->second);
            }
            for (std::size_t i = 2; i < face.size(); ++i)
                builder.triangle(material, face[0], face[i - 1], face[i]);
        }
        // o, g, s, mtllib and the rest carry nothing the engine uses.
    }
    for (const auto& c : corners) {
        mesh->positions.push_back(v[static_cast<std::size_t>(c[0] - 1)]);
        if (anyUv) mesh->uvs.push_back(c[1] ? vt[static_cast<std::size_t>(c[1] - 1)] : Vec2{});
        if (anyNormal) mesh->normals.push_back(c[2] ? vn[static_cast<std::size_t>(c[2] - 1)] : Vec3{});
    }
    builder.finish();
    if (mesh->indices.empty()) {
        setError(error, "no faces");
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
