/*
 * Draws the pictures for the demo's two games with hard-edged boxes and disks and writes them as
 * PNG files. The scene and its three overlays share one size and one coordinate system, so an
 * overlay laid on the scene falls on its difference. That link is kept by hand: a difference moved
 * in scene() needs its entry in kSpots moved too. paintGames paints and writes the pictures one
 * after another and reports whether all succeeded.
 */
#include "game_painter.h"

#include "platform/assets/image_codec.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr int kW = 480;
constexpr int kH = 270;

struct Px {
    std::uint8_t r, g, b, a;
};

engine::image::Image blank(int w, int h, Px c) {
    engine::image::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// (x, y) from the bottom-left corner, as the screen counts.
void put(engine::image::Image& img, int x, int y, Px c) {
    // Texels outside the image are dropped, so shapes may overhang it. Those inside are replaced,
    // alpha included, with no blending: the last shape painted wins.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void box(engine::image::Image& img, int x0, int y0, int x1, int y1, Px c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) put(img, x, y, c);
}

void disk(engine::image::Image& img, int cx, int cy, int r, Px c) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) put(img, x, y, c);
}

bool write(const fs::path& target, const engine::image::Image& img) {
    // The folders must exist before the stream opens, since an ofstream creates the file but not
    // its directory.
    fs::create_directories(target.parent_path());
    const auto png = engine::image::encodePng(img);
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (f) std::cout << "demo: " << target.string() << "\n";
    return bool(f);
}

// The three differences: centre and radius of each, in picture texels.
struct Spot {
    int x, y, r;
};
// The order sets the file numbers: entry 0 becomes mistake_1.png. The third circle, centred at y
// 96 with radius 34, reaches up to 130, just where the tree's crown ends (104 + 26).
constexpr Spot kSpots[3] = {{372, 236, 22}, {200, 150, 24}, {62, 96, 34}};

engine::image::Image scene() {
    engine::image::Image img = blank(kW, kH, {120, 170, 215, 255});
    for (int y = 0; y < kH; ++y) {  // a lighter sky towards the horizon
        // The brightening is capped at 60 for rows up to 90 and falls to 0 at the top row. At its
        // strongest, red is 180 and green 200, so the sums fit in a byte.
        const auto t = std::uint8_t(std::min(60, (kH - y) / 3));
        box(img, 0, y, kW, y + 1, {std::uint8_t(120 + t), std::uint8_t(170 + t / 2), 215, 255});
    }
    box(img, 0, 0, kW, 60, {92, 140, 70, 255});                                               // the meadow
    box(img, 110, 60, 330, 190, {170, 160, 140, 255});                                        // the wall
    // The last merlon starts at x = 326 and runs to 340; the tower, painted later, covers the part
    // beyond 330.
    for (int x = 110; x < 330; x += 24) box(img, x, 190, x + 14, 204, {170, 160, 140, 255});  // battlements
    box(img, 190, 60, 250, 130, {70, 50, 35, 255});                                           // the gate
    box(img, 330, 60, 410, 220, {160, 150, 132, 255});                                        // the tower
    // Difference 1: a flag on the tower.
    box(img, 369, 220, 373, 258, {60, 50, 40, 255});
    box(img, 373, 238, 395, 254, {200, 40, 40, 255});
    // Difference 2: a window in the wall.
    box(img, 190, 140, 210, 162, {40, 40, 60, 255});
    // Difference 3: a tree by the gate.
    box(img, 58, 60, 66, 90, {90, 60, 30, 255});
    disk(img, 62, 104, 26, {50, 120, 50, 255});
    return img;
}

engine::image::Image overlay(const Spot& s) {
    engine::image::Image img = blank(kW, kH, {0, 0, 0, 0});
    disk(img, s.x, s.y, s.r, {255, 230, 90, 70});
    for (int y = s.y - s.r; y <= s.y + s.r; ++y)
        for (int x = s.x - s.r; x <= s.x + s.r; ++x) {
            const double d = std::hypot(x - s.x, y - s.y);
            // The ring is the outer 4 texels of the disk: for radius 22, distances above 18 up to
            // 22. It must follow the disk, whose faint texels it replaces with opaque ones.
            if (d <= s.r && d > s.r - 4) put(img, x, y, {230, 40, 30, 255});
        }
    return img;
}

engine::image::Image wall() {
    engine::image::Image img = blank(200, 140, {165, 155, 135, 255});
    for (int y = 0; y < 140; y += 20) box(img, 0, y, 200, y + 2, {120, 110, 95, 255});  // the courses
    return img;
}

engine::image::Image roof() {
    engine::image::Image img = blank(420, 140, {0, 0, 0, 0});
    for (int y = 0; y < 140; ++y) {
        // Multiplying before dividing keeps the integer slope even: half is 210 at the bottom row,
        // 105 at row 70 and 1 at row 139, so the tip is 2 texels wide.
        const int half = 210 * (140 - y) / 140;
        box(img, 210 - half, y, 210 + half, y + 1, {170, 60, 45, 255});
    }
    return img;
}

}  // namespace

bool paintGames(const fs::path& out) {
    const fs::path dir = out / "jeux";
    // In the lines below, write stands to the left of && so that it runs even after an earlier
    // failure; the other way round, one failed file would skip the rest.
    bool ok = write(dir / "mistakes_scene.png", scene());
    for (int i = 0; i < 3; ++i)
        ok = write(dir / ("mistake_" + std::to_string(i + 1) + ".png"), overlay(kSpots[i])) && ok;
    ok = write(dir / "piece_wall.png", wall()) && ok;
    ok = write(dir / "piece_roof.png", roof()) && ok;
    return ok;
}

}  // namespace demo
