// Wavefront OBJ: v, vt, vn, f (polygons split into triangles, negative indices
// counted from the end) and usemtl, which starts a submesh of that material;
// mtllib names materials libraries (.mtl: newmtl, Kd, d or Tr, map_Kd), whose
// materials the submeshes carry. A mesh without normals gets smooth ones.

#include "platform/assets/mesh.h"
#include "platform/assets/asset_types.h"
#include "platform/assets/mesh_builder.h"
#include "platform/assets/parse_util.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

using assets_detail::MeshBuilder;

void setError(std::string* error, std::string text) { assets_detail::setMeshError(error, std::move(text)); }

// The words are views into the caller's text and are valid only as long as it is. Runs of blanks
// and blanks at the end give no empty words, so a blank line gives an empty list.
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

void warn(std::vector<std::string>* warnings, std::string text) {
    if (warnings) warnings->push_back(std::move(text));
}

// Calls fn(lineNumber, words) for each line with words, comments cut.
template <class F>
void forEachLine(std::string_view text, F&& fn) {
    // Each line is counted, blank and comment lines too, so reported numbers match the file. With
    // "a\nb" the first pass ends at 1 and moves pos to 2; the second finds no newline, ends at 3
    // and moves pos to 4, past the size, which stops the loop.
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut first; if there was one, the carriage return went with it, otherwise
        // the next line removes it.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto w = splitWords(line);
        // The callback returns true to go on and false to stop the whole reading.
        if (!w.empty() && !fn(lineNo, w)) return;
    }
}

// Area-weighted vertex normals, for files that give none.
void smoothNormals(Mesh& mesh) {
    // Needs the final index list, so it runs after MeshBuilder::finish. The cross product is as
    // long as twice the triangle's area, so plain adding gives larger triangles more weight. The
    // indices already have the reversed winding that goes with the mirrored x, so the normals
    // point to the front side.
    mesh.normals.assign(mesh.positions.size(), Vec3{});
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const Vec3 n =
            Vec3::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        for (std::uint32_t k : {a, b, c}) mesh.normals[k] = mesh.normals[k] + n;
    }
    // A vertex whose sum is zero, for instance one used only by flat triangles without area, keeps
    // the zero vector instead of being divided by zero.
    for (Vec3& n : mesh.normals)
        if (n.length() > 0) n = n.normalized();
}

}  // namespace

std::vector<std::shared_ptr<Material>> Mesh::parseMtl(std::string_view text, std::string_view file,
                                                      const Material::TextureLookup& textures,
                                                      std::vector<std::string>* warnings) {
    // The file name is given to the result so that formatIssue can name it in each warning.
    ReadResult read{std::string(file)};
    auto out = parseMtl(text, textures, read);
    for (const ReadIssue& issue : read.issues) warn(warnings, formatIssue(issue));
    return out;
}

std::vector<std::shared_ptr<Material>> Mesh::parseMtl(std::string_view text,
                                                      const Material::TextureLookup& textures,
                                                      ReadResult& read) {
    std::vector<std::shared_ptr<Material>> out;
    const std::shared_ptr<const Shader> lit = Shaders::find("Standard");
    forEachLine(text, [&](int lineNo, const std::vector<std::string_view>& w) {
        // Only records the warning; the callers then return true, so one bad statement does not
        // end the library.
        auto bad = [&](const std::string& why) { read.warning(lineNo, why + " (left out)"); };
        if (w[0] == "newmtl") {
            if (w.size() < 2) {
                bad("'newmtl' without a name");
                return true;
            }
            auto m = std::make_shared<Material>(std::string(w[1]), lit);
            // White and opaque until Kd or d says otherwise. Both of those read _Color back before
            // changing their part of it.
            m->setColor("_Color", Color::white());
            out.push_back(std::move(m));
            return true;
        }
        if (out.empty()) return true;  // statements before the first material describe nothing
        // A statement belongs to the latest newmtl. The reference is taken anew for each line,
        // since out may grow in between.
        Material& m = *out.back();
        if (w[0] == "Kd") {
            std::array<std::optional<float>, 3> c;
            // A missing word and an unreadable one both become nullopt, so one test covers them.
            for (std::size_t i = 0; i < 3; ++i)
                c[i] = i + 1 < w.size() ? assets_detail::parseFloat(w[i + 1]) : std::nullopt;
            if (!c[0] || !c[1] || !c[2]) {
                bad("'Kd' needs three numbers");
                return true;
            }
            // Kd keeps the alpha and d keeps the colour, so the two may come in either order.
            const float alpha = m.getColor("_Color").a;
            m.setColor("_Color", {std::clamp(*c[0], 0.0f, 1.0f), std::clamp(*c[1], 0.0f, 1.0f),
                                  std::clamp(*c[2], 0.0f, 1.0f), alpha});
        } else if (w[0] == "d" || w[0] == "Tr") {
            // The value is the last word, so options before it are passed over.
            const auto v = w.size() > 1 ? assets_detail::parseFloat(w.back()) : std::nullopt;
            if (!v) {
                bad("'" + std::string(w[0]) + "' needs a number");
                return true;
            }
            // Tr is the opposite of d: "Tr 0.25" gives alpha 0.75, the same as "d 0.75".
            const float alpha = std::clamp(w[0] == "d" ? *v : 1 - *v, 0.0f, 1.0f);
            Color c = m.getColor("_Color");
            c.a = alpha;
            m.setColor("_Color", c);
            // See-through materials are blended after the opaque ones.
            if (alpha < 1) m.setRenderQueue(3000);
        } else if (w[0] == "map_Kd") {
            // Options (-s 1 1 1, -clamp on) come first; the picture is the last word.
            if (w.size() < 2) {
                bad("'map_Kd' without a picture");
                return true;
            }
            const std::string ref(w.back());
            // Without a lookup each picture counts as not found, and _MainTex is then left unset.
            std::shared_ptr<Texture> t = textures ? textures(ref) : nullptr;
            if (!t) {
                bad("picture '" + ref + "' of material " + m.name() + " not found");
                return true;
            }
            // Texture coordinates outside 0..1 repeat the picture unless "-clamp on".
            bool clamp = false;
            // The bound keeps the option's value apart from the picture at the end. For "map_Kd
            // -clamp on a.png" there are four words, so only i = 1 is tried and w[2] is "on". If
            // the option is repeated, the last one counts.
            for (std::size_t i = 1; i + 2 < w.size(); ++i)
                if (w[i] == "-clamp") clamp = w[i + 1] == "on";
            t->wrapMode = clamp ? WrapMode::Clamp : WrapMode::Repeat;
            m.setTexture("_MainTex", AssetRef<Texture>(t));
        }
        // Ka, Ks, Ns, illum and the other maps carry nothing this renderer uses.
        return true;
    });
    return out;
}

std::shared_ptr<Mesh> Mesh::parseObj(std::string name, std::string_view text, std::string* error,
                                     const ObjSiblings* siblings, std::vector<std::string>* warnings) {
    ReadResult read;
    auto mesh = parseObj(std::move(name), text, read, siblings);
    for (const ReadIssue& issue : read.issues) {
        // The OBJ's own lines as "line 3: ...", those of its libraries with their file.
        const std::string text =
            issue.file.empty()
                ? (issue.line > 0 ? "line " + std::to_string(issue.line) + ": " : "") + issue.message
                : formatIssue(issue);
        // The OBJ's own warnings are passed on without their line, while errors and library
        // warnings say where they arose.
        if (issue.level == log::Level::Error)
            setError(error, text);
        else
            warn(warnings, issue.file.empty() ? issue.message : text);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::parseObj(std::string name, std::string_view text, ReadResult& read,
                                     const ObjSiblings* siblings) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    // One mesh vertex is one distinct set of position, uv and normal numbers, counted from 1, with
    // 0 for a part not given. Corners 1/1 and 1/2 share a position but become two vertices.
    struct Key {
        long long v, t, n;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            // Equal hashes for different keys do no harm, since operator== decides.
            return std::hash<long long>()(k.v * 1000003LL ^ k.t * 10007LL ^ k.n);
        }
    };
    std::unordered_map<Key, std::uint32_t, KeyHash> vertexOf;
    bool anyUv = false, anyNormal = false;
    // Place k holds the numbers of mesh vertex k. The real arrays are filled after the reading,
    // because only then is it known whether any corner has a uv or a normal.
    std::vector<std::array<long long, 3>> corners;  // resolved (v, t, n) per vertex
    MeshBuilder builder(*mesh);
    std::string material;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> library;
    // Set once a library was really read, so an OBJ without one does not warn about each material
    // name.
    bool libraryRead = false;
    std::set<std::string> librariesSeen;
    int lineNo = 0;
    bool failed = false;
    // Returning false stops forEachLine, and the flag tells the code after it that the stop was a
    // refusal. The error takes its line from lineNo, so that is set first for each line.
    auto fail = [&](const std::string& why) {
        read.error(lineNo, why);
        failed = true;
        return false;
    };
    // A library is named relative to the OBJ's folder, and so are its issues.
    const std::string folder = assets_detail::folderOf(read.file);
    forEachLine(text, [&](int n, const auto& w) {
        lineNo = n;
        auto num = [&](std::size_t i) {
            return i < w.size() ? assets_detail::parseFloat(w[i]) : std::nullopt;
        };
        if (w[0] == "v" || w[0] == "vn") {
            // Further words, such as a fourth coordinate, are ignored. Normals get the same
            // mirrored x as positions, or they would no longer fit the surface.
            auto x = num(1), y = num(2), z = num(3);
            if (!x || !y || !z) return fail("expected three numbers after '" + std::string(w[0]) + "'");
            (w[0] == "v" ? v : vn).push_back({-*x, *y, *z});
        } else if (w[0] == "vt") {
            auto x = num(1), y = num(2);
            if (!x) return fail("expected numbers after 'vt'");
            // A uv with one number gets 0 as its second.
            vt.push_back({*x, y ? *y : 0.0f});
        } else if (w[0] == "mtllib") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                const std::string file(w[i]);
                if (!librariesSeen.insert(file).second) continue;  // read once, however often named
                std::optional<std::string> lib =
                    siblings && siblings->readText ? siblings->readText(file) : std::nullopt;
                // A missing library costs only the materials; the mesh still loads.
                if (!lib) {
                    read.warning(lineNo, "materials library '" + file + "' not found");
                    continue;
                }
                libraryRead = true;
                // Library issues are gathered apart so that they carry the library's own path and
                // line numbers, then joined to the OBJ's.
                ReadResult libraryIssues{folder + file};
                for (auto& m : parseMtl(*lib, siblings->texture, libraryIssues))
                    library.emplace(m->name(), std::move(m));  // the first of a name wins
                read.append(libraryIssues);
            }
        } else if (w[0] == "usemtl") {
            // Applies to the faces that follow. Faces before the first usemtl, or after one
            // without a name, are collected under the empty name.
            material = w.size() > 1 ? std::string(w[1]) : std::string();
        } else if (w[0] == "f") {
            if (w.size() < 4) return fail("a face needs at least three corners");
            std::vector<std::uint32_t> face;
            for (std::size_t i = 1; i < w.size(); ++i) {
                // Valid numbers start at 1, so 0 can mean that the part is absent.
                long long idx[3] = {0, 0, 0};
                std::string_view c = w[i];
                // Splits a corner at its slashes. "5//2" gives position 5, then an empty part that
                // leaves the uv at 0, then normal 2.
                for (int part = 0; part < 3 && !c.empty(); ++part) {
                    const std::size_t slash = c.find('/');
                    std::string_view s = c.substr(0, slash);
                    if (!s.empty()) {
                        auto n = assets_detail::parseInt(s);
                        if (!n || *n == 0) return fail("bad face index '" + std::string(w[i]) + "'");
                        // Counts what has been read up to this line, which is what negative
                        // numbers refer to, so they must be resolved here. With 8 positions, -1
                        // becomes 8 and -8 becomes 1, while -9 becomes 0 and is refused. A number
                        // naming something further down is refused too.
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
                // A new combination takes the next vertex number, which is its place in corners; a
                // known one reuses its vertex.
                if (it == vertexOf.end()) {
                    it = vertexOf.emplace(key, static_cast<std::uint32_t>(corners.size())).first;
                    corners.push_back({idx[0], idx[1], idx[2]});
                    anyUv |= idx[1] != 0;
                    anyNormal |= idx[2] != 0;
                }
                face.push_back(it->second);
            }
            // Splits the polygon into a fan around its first corner: corners 0 1 2 3 give 0 1 2
            // and 0 2 3. The builder reverses the winding of each.
            for (std::size_t i = 2; i < face.size(); ++i)
                builder.triangle(material, face[0], face[i - 1], face[i]);
        }
        // o, g, s and the rest carry nothing the engine uses.
        return true;
    });
    if (failed) return nullptr;
    // The numbers were checked against the counts while reading, so taking off 1 gives a valid
    // place. A corner without a uv or normal gets zeros when others have one, which keeps the
    // arrays as long as positions.
    for (const auto& c : corners) {
        mesh->positions.push_back(v[static_cast<std::size_t>(c[0] - 1)]);
        if (anyUv) mesh->uvs.push_back(c[1] ? vt[static_cast<std::size_t>(c[1] - 1)] : Vec2{});
        if (anyNormal) mesh->normals.push_back(c[2] ? vn[static_cast<std::size_t>(c[2] - 1)] : Vec3{});
    }
    // Fills the index list and the submeshes, so it comes before the check for faces, the normals
    // and the materials.
    builder.finish();
    if (mesh->indices.empty()) {
        read.error(0, "no faces");
        return nullptr;
    }
    if (!anyNormal) smoothNormals(*mesh);
    for (SubMesh& sm : mesh->submeshes) {
        // Matches by name after the whole text is read, so a mtllib may also stand below the faces
        // that use it. A submesh without a match keeps its name and a null fileMaterial.
        if (auto it = library.find(sm.material); it != library.end()) {
            sm.fileMaterial = it->second;
        } else if (libraryRead) {
            read.warning(0, "material '" + sm.material + "' is in none of its libraries");
        }
    }
    return mesh;
}

}  // namespace engine
