/*
 * Builds two models as Wavefront OBJ text, draws the pictures of their materials and packs each
 * model into an archive. makeModels takes the lists of parts from maquette() and tombeau(), which
 * write their shapes through Obj; writeModel joins them with the template from the source folder,
 * the shared materials library and the PNG pictures. Three sets of names must agree across these
 * functions: the materials given to Obj, those defined in library() and the file names in the
 * archive.
 */
#include "model_maker.h"

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace demo {
namespace {

struct P3 {
    float x, y, z;
};

// A Wavefront OBJ built from boxes and roofs, with flat normals and texture
// coordinates in metres (the pictures repeat).
class Obj {
public:
    // The name must be that of the entry writeModel adds, the model's name + ".mtl".
    explicit Obj(const std::string& library) { out_ << "mtllib " << library << "\n"; }

    // Holds for the faces written after it until the next call, so it goes before the shapes it
    // colours.
    void material(const std::string& name) { out_ << "usemtl " << name << "\n"; }

    // An axis-aligned box from a to b, texture scale `k` repeats per unit.
    void box(P3 a, P3 b, float k = 1) {
        // Corners 0 to 3 go round the face at a.z, 4 to 7 repeat them at b.z. a must be the lower
        // corner on the three axes, or the winding turns against the normals below.
        const P3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                         {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
        const float w = b.x - a.x, h = b.y - a.y, d = b.z - a.z;
        // The four side faces start at their lower left corner seen from outside, so u follows the
        // width and v the height. With k = 1.5 a wall 1.2 wide and 2.4 high gets 1.8 by 3.6
        // repeats.
        quad(c[1], c[0], c[3], c[2], {0, 0, -1}, w * k, h * k);  // -z
        quad(c[4], c[5], c[6], c[7], {0, 0, 1}, w * k, h * k);   // +z
        quad(c[0], c[4], c[7], c[3], {-1, 0, 0}, d * k, h * k);  // -x
        quad(c[5], c[1], c[2], c[6], {1, 0, 0}, d * k, h * k);   // +x
        quad(c[3], c[7], c[6], c[2], {0, 1, 0}, w * k, d * k);   // top
        quad(c[0], c[1], c[5], c[4], {0, -1, 0}, w * k, d * k);  // bottom
    }

    // A four-sided roof over the rectangle a..b at height y, its ridge `rise` above.
    void pyramid(P3 a, P3 b, float rise, float k = 1) {
        // Only a.y sets the height of the base, b.y is not read. The underside stays open, so the
        // roof has to sit on something.
        const P3 top{(a.x + b.x) / 2, a.y + rise, (a.z + b.z) / 2};
        const P3 c[4] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}};
        for (int i = 0; i < 4; ++i) {
            const P3 p = c[i], q = c[(i + 1) % 4];
            // The corners in c go round the other way from what triangle() needs, hence q before
            // p: the normal then points out and up, not into the roof.
            triangle(q, p, top, k);
        }
    }

    // A cylinder-like tower of `sides` facets round (cx, cz).
    void tower(float cx, float cz, float r, float y0, float y1, int sides, float k = 1) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
            const P3 p0{cx + r * std::cos(a0), y0, cz + r * std::sin(a0)};
            const P3 p1{cx + r * std::cos(a1), y0, cz + r * std::sin(a1)};
            const P3 p2{p1.x, y1, p1.z}, p3{p0.x, y1, p0.z};
            const float am = (a0 + a1) / 2;
            // The facet's chord, which keeps the texture to scale: r = 0.35 with 16 sides gives
            // about 0.137, or 0.205 repeats at k = 1.5. Only the wall is made, so an open top
            // needs a cone() over it.
            const float facet = 2 * r * std::sin(3.1415927f / sides);
            quad(p1, p0, p3, p2, {std::cos(am), 0, std::sin(am)}, facet * k, (y1 - y0) * k);
        }
    }

    // A cone roof on a tower.
    void cone(float cx, float cz, float r, float y, float rise, int sides, float k = 1) {
        const P3 top{cx, y + rise, cz};
        for (int i = 0; i < sides; ++i) {
            const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
            triangle({cx + r * std::cos(a1), y, cz + r * std::sin(a1)},
                     {cx + r * std::cos(a0), y, cz + r * std::sin(a0)}, top, k);
        }
    }

    std::string text() const { return out_.str(); }

private:
    // Corners counter-clockwise seen from outside (the file's right-handed sense).
    void quad(P3 a, P3 b, P3 c, P3 d, P3 n, float u, float v) {
        // OBJ indices start at 1 and run through the whole file, so a face adds the count of
        // vertices already written. Texture coordinates share the vertex index, the normal is one
        // per face: a second quad reads "f 5/5/2 6/6/2 7/7/2 8/8/2".
        const int base = vertices_;
        for (const P3& p : {a, b, c, d}) out_ << "v " << p.x << " " << p.y << " " << p.z << "\n";
        out_ << "vt 0 0\nvt " << u << " 0\nvt " << u << " " << v << "\nvt 0 " << v << "\n";
        out_ << "vn " << n.x << " " << n.y << " " << n.z << "\n";
        vertices_ += 4;
        ++normals_;
        out_ << "f";
        for (int i = 0; i < 4; ++i) out_ << " " << base + i + 1 << "/" << base + i + 1 << "/" << normals_;
        out_ << "\n";
    }
    void triangle(P3 a, P3 b, P3 c, float k) {
        const P3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        // The cross product of two edges points to the side from which a, b, c run
        // counter-clockwise. The corners must not lie on one line: the length would be 0 and the
        // normal not a number.
        P3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / l, n.y / l, n.z / l};
        const int base = vertices_;
        for (const P3& p : {a, b, c}) out_ << "v " << p.x << " " << p.y << " " << p.z << "\n";
        // The base edge a-b sets the texture's width; the peak lands half that width up, whatever
        // the true length of the slope.
        const float w = std::sqrt(e1.x * e1.x + e1.y * e1.y + e1.z * e1.z) * k;
        out_ << "vt 0 0\nvt " << w << " 0\nvt " << w / 2 << " " << w / 2 << "\n";
        out_ << "vn " << n.x << " " << n.y << " " << n.z << "\n";
        vertices_ += 3;
        ++normals_;
        out_ << "f";
        for (int i = 0; i < 3; ++i) out_ << " " << base + i + 1 << "/" << base + i + 1 << "/" << normals_;
        out_ << "\n";
    }

    std::ostringstream out_;
    // Counts texture coordinates too, so a shape must write as many of them as vertices or later
    // faces point at the wrong ones.
    int vertices_ = 0;
    int normals_ = 0;
};

// Mixes a position into a number that looks random but is the same at each run. Unsigned
// arithmetic lets overflow wrap instead of being undefined. The pictures use different seeds so
// that their grains differ.
std::uint32_t hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A square picture (side 128) that tiles: fn(x, y) gives each texel's colour.
std::vector<std::uint8_t> picture(const std::function<std::array<int, 3>(int, int)>& fn) {
    engine::image::Image img;
    img.width = img.height = 128;
    img.rgba.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const auto c = fn(x, y);
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * 128 + x) * 4];
            // Clamped first, as a colour outside 0 to 255 would wrap round in the cast.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0, 255));
            p[3] = 255;
        }
    return engine::image::encodePng(img);
}

// Ashlar: courses of blocks with mortar joints and grain.
std::vector<std::uint8_t> stone() {
    return picture([](int x, int y) -> std::array<int, 3> {
        // Odd courses shift by half a block of 64. The side holds two blocks and four courses, so
        // the joints meet when the picture repeats. At (40, 40) the course is 1 and x + ox is 72:
        // 8 texels into block 1, so no joint.
        const int course = y / 32, ox = (course % 2) * 32;
        const bool joint = y % 32 < 3 || (x + ox) % 64 < 3;
        const int grain =
            static_cast<int>(hash(x, y, 1) % 24) + static_cast<int>(hash((x + ox) / 64, course, 2) % 30);
        if (joint) return {150, 142, 128};
        return {176 + grain, 160 + grain, 130 + grain};
    });
}

std::vector<std::uint8_t> tiles() {
    return picture([](int x, int y) -> std::array<int, 3> {
        const int row = y / 16, ox = (row % 2) * 8;
        const bool edge = y % 16 < 2 || (x + ox) % 16 < 1;
        // Hashed by tile and not by texel, which gives a tile one even shade.
        const int g = static_cast<int>(hash((x + ox) / 16, row, 3) % 40);
        if (edge) return {90, 40, 30};
        return {170 + g, 70 + g / 2, 50};
    });
}

std::vector<std::uint8_t> wood() {
    return picture([](int x, int y) -> std::array<int, 3> {
        const int plank = x / 32;
        const bool gap = x % 32 < 2;
        // Bands four texels high plus a slow wave along the plank; plank * 37 shifts the wave so
        // that neighbouring planks don't line up. The sum can fall a little below zero.
        const int g = static_cast<int>(hash(plank, y / 4, 4) % 20) +
                      static_cast<int>(12 * std::sin((y + plank * 37) * 0.2f));
        if (gap) return {60, 40, 25};
        return {130 + g, 90 + g, 55 + g / 2};
    });
}

std::vector<std::uint8_t> grass() {
    return picture([](int x, int y) -> std::array<int, 3> {
        const int g = static_cast<int>(hash(x, y, 5) % 50);
        return {70 + g / 2, 120 + g, 50 + g / 3};
    });
}

struct Part {
    std::string name;
    std::string obj;
};

// Serves both models. The map_Kd names must match the PNG entries writeModel adds; slate has a
// plain colour and no picture.
std::string library() {
    return "newmtl stone\nKd 1 1 1\nmap_Kd stone.png\n"
           "newmtl tiles\nKd 1 1 1\nmap_Kd tiles.png\n"
           "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n"
           "newmtl grass\nKd 1 1 1\nmap_Kd grass.png\n"
           "newmtl slate\nKd 0.35 0.38 0.45\n";
}

// The castle, in metres of the model (about 4 across), centred on the origin.
std::vector<Part> maquette() {
    std::vector<Part> parts;
    {  // The rock and the courtyard: every period.
        // A part gets an Obj of its own because face indices start again in a new file.
        Obj o("maquette.mtl");
        o.material("grass");
        o.box({-2.4f, -0.4f, -2.4f}, {2.4f, 0, 2.4f}, 0.8f);
        parts.push_back({"socle", o.text()});
    }
    {  // Period 1: a wooden hall on a mound inside a palisade.
        Obj o("maquette.mtl");
        o.material("wood");
        // Posts 15 degrees apart on a circle of radius 1.8: about 0.47 between centres, with 0.18
        // of width, leaves gaps. They stay parallel to the axes and don't turn with the circle.
        for (int i = 0; i < 24; ++i) {
            const float a = 6.2831853f * i / 24;
            const float x = 1.8f * std::cos(a), z = 1.8f * std::sin(a);
            o.box({x - 0.09f, 0, z - 0.09f}, {x + 0.09f, 0.7f, z + 0.09f}, 2);
        }
        o.box({-0.7f, 0, -0.5f}, {0.7f, 0.8f, 0.5f}, 2);
        o.material("tiles");
        o.pyramid({-0.8f, 0.8f, -0.6f}, {0.8f, 0.8f, 0.6f}, 0.6f, 2);
        parts.push_back({"palissade", o.text()});
    }
    {  // Periods 2 and 3: the square keep with its roof.
        Obj o("maquette.mtl");
        o.material("stone");
        o.box({-0.6f, 0, -0.6f}, {0.6f, 2.4f, 0.6f}, 1.5f);
        o.material("slate");
        o.pyramid({-0.7f, 2.4f, -0.7f}, {0.7f, 2.4f, 0.7f}, 0.9f);
        parts.push_back({"donjon", o.text()});
    }
    {  // Periods 2 and 3: the curtain wall and its four round towers.
        Obj o("maquette.mtl");
        o.material("stone");
        o.box({-1.9f, 0, -1.9f}, {1.9f, 0.9f, -1.7f}, 1.5f);
        // This side is built in two pieces, leaving x from -0.3 to 0.3 open as the gateway. The
        // side walls below stop at z = -1.7 and 1.7, where they just touch the front and back
        // walls.
        o.box({-1.9f, 0, 1.7f}, {-0.3f, 0.9f, 1.9f}, 1.5f);
        o.box({0.3f, 0, 1.7f}, {1.9f, 0.9f, 1.9f}, 1.5f);
        o.box({-1.9f, 0, -1.7f}, {-1.7f, 0.9f, 1.7f}, 1.5f);
        o.box({1.7f, 0, -1.7f}, {1.9f, 0.9f, 1.7f}, 1.5f);
        for (const auto& c :
             {P3{-1.8f, 0, -1.8f}, P3{1.8f, 0, -1.8f}, P3{-1.8f, 0, 1.8f}, P3{1.8f, 0, 1.8f}}) {
            // Set again at each turn because the cone before it left slate in force.
            o.material("stone");
            o.tower(c.x, c.z, 0.35f, 0, 1.4f, 16, 1.5f);
            o.material("slate");
            // Starts at the tower's top, 1.4, and is wider than its 0.35 radius, which makes eaves
            // and covers the open end.
            o.cone(c.x, c.z, 0.42f, 1.4f, 0.6f, 16);
        }
        parts.push_back({"enceinte", o.text()});
    }
    {  // Period 3: the chapel beside the keep.
        Obj o("maquette.mtl");
        o.material("stone");
        o.box({0.8f, 0, 0.5f}, {1.5f, 0.7f, 1.4f}, 1.5f);
        o.material("tiles");
        o.pyramid({0.75f, 0.7f, 0.45f}, {1.55f, 0.7f, 1.45f}, 0.45f, 2);
        parts.push_back({"chapelle", o.text()});
    }
    return parts;
}

std::vector<Part> tombeau() {
    // The boxes are stacked: the chest ends at 0.7 where the lid starts, the lid at 0.82 where the
    // figure starts. Changing one height means moving what lies above.
    Obj o("tombeau.mtl");
    o.material("stone");
    o.box({-1, 0, -0.45f}, {1, 0.7f, 0.45f}, 1.5f);              // the chest
    o.box({-1.08f, 0.7f, -0.52f}, {1.08f, 0.82f, 0.52f}, 1.5f);  // the lid
    o.material("slate");
    o.box({-0.75f, 0.82f, -0.2f}, {0.6f, 0.98f, 0.2f}, 2);   // the recumbent figure
    o.box({0.6f, 0.82f, -0.14f}, {0.86f, 1.06f, 0.14f}, 2);  // its head on a cushion
    return {{"tombeau", o.text()}};
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A file that cannot be opened gives an empty string, so writeModel checks that the template
// exists first.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeModel(const fs::path& src, const fs::path& out, const std::string& name,
                const std::vector<Part>& parts) {
    const fs::path prefab = src / name / (name + ".prefab");
    if (!fs::exists(prefab)) {
        std::cerr << "demo: the template " << prefab << " is missing\n";
        return false;
    }
    std::vector<engine::assets::ArchiveEntry> entries;
    entries.push_back({name + ".prefab", bytesOf(readText(prefab))});
    for (const Part& p : parts) entries.push_back({p.name + ".obj", bytesOf(p.obj)});
    entries.push_back({name + ".mtl", bytesOf(library())});
    // The four pictures go in even for the tomb, which uses only stone and slate, because the
    // shared library names them.
    entries.push_back({"stone.png", stone()});
    entries.push_back({"tiles.png", tiles()});
    entries.push_back({"wood.png", wood()});
    entries.push_back({"grass.png", grass()});
    if (!engine::assets::writeArchive((out / name).string(), entries)) return false;
    std::cout << "demo: " << (out / name).string() << " (" << parts.size() << " parts)\n";
    return true;
}

}  // namespace

bool makeModels(const fs::path& src, const fs::path& out) {
    bool ok = writeModel(src, out, "maquette", maquette());
    // The call stands before ok so that the tomb is still made when the castle failed; the other
    // way round, && would skip it.
    ok = writeModel(src, out, "tombeau", tombeau()) && ok;
    return ok;
}

}  // namespace demo
