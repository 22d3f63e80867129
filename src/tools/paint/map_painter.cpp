#include "map_painter.h"

#include "site_files.h"

#include "platform/assets/image_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace sitepaint {

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 1024;

struct Px {
    std::uint8_t r, g, b, a = 255;
};

// (x, y) in fractions of the picture, y from the TOP, as the map data counts.
struct At {
    float x, y;
};

// The places, from their coordinates in plan.xml over the map's corners
// (45.779, 3.079) to (45.781, 3.081).
constexpr At kGate{0.05f, 0.97f};
constexpr At kPoi1{0.25f, 0.85f};  // La porte
constexpr At kPoi2{0.50f, 0.50f};  // La cour
constexpr At kPoi3{0.70f, 0.20f};  // Le donjon
constexpr At kPoi4{0.15f, 0.30f};  // La tour du guet
constexpr At kPoi5{0.80f, 0.75f};  // La grange
// The tour path, as the map data gives it.
const std::vector<At> kPath{kGate, kPoi1, {0.35f, 0.68f}, kPoi2, {0.62f, 0.33f}, kPoi3};

class Picture {
public:
    Picture(int w, int h, Px fill) : w_(w), h_(h), px_(std::size_t(w) * h * 4) {
        for (std::size_t i = 0; i < px_.size(); i += 4) set(i, fill);
    }
    void put(int x, int y, Px c) {  // y from the top
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const std::size_t i = (std::size_t(h_ - 1 - y) * w_ + x) * 4;
        if (c.a == 255) {
            set(i, c);
            return;
        }
        // Over what is there, straight alpha: over a clear texel the colour
        // stays itself (no dark fringe round an antialiased edge).
        const float a = c.a / 255.0f, below = px_[i + 3] / 255.0f * (1 - a), out = a + below;
        if (out <= 0) return;
        px_[i] = std::uint8_t(std::lround((c.r * a + px_[i] * below) / out));
        px_[i + 1] = std::uint8_t(std::lround((c.g * a + px_[i + 1] * below) / out));
        px_[i + 2] = std::uint8_t(std::lround((c.b * a + px_[i + 2] * below) / out));
        px_[i + 3] = std::uint8_t(std::lround(out * 255));
    }
    int X(float f) const { return int(std::lround(f * w_)); }
    int Y(float f) const { return int(std::lround(f * h_)); }
    void box(At a, At b, Px c) {
        for (int y = Y(a.y); y < Y(b.y); ++y)
            for (int x = X(a.x); x < X(b.x); ++x) put(x, y, c);
    }
    void disk(At o, float r, Px c) {
        const int cx = X(o.x), cy = Y(o.y), R = X(r);
        for (int y = cy - R; y <= cy + R; ++y)
            for (int x = cx - R; x <= cx + R; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= R * R) put(x, y, c);
    }
    void ring(At o, float r, float width, Px c) {
        const int cx = X(o.x), cy = Y(o.y), R = X(r), W = std::max(1, X(width));
        for (int y = cy - R; y <= cy + R; ++y)
            for (int x = cx - R; x <= cx + R; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d <= R && d > R - W) put(x, y, c);
            }
    }
    // A thick line; `dash` > 0 leaves gaps of that many texels.
    void line(At a, At b, float width, Px c, int dash = 0) {
        const float ax = float(X(a.x)), ay = float(Y(a.y)), bx = float(X(b.x)), by = float(Y(b.y));
        const float len = std::hypot(bx - ax, by - ay);
        const int steps = std::max(1, int(len));
        const int r = std::max(1, X(width) / 2);
        for (int s = 0; s <= steps; ++s) {
            if (dash > 0 && (s / dash) % 2 == 1) continue;
            const float t = float(s) / float(steps);
            const int x = int(ax + (bx - ax) * t), y = int(ay + (by - ay) * t);
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (dx * dx + dy * dy <= r * r) put(x + dx, y + dy, c);
        }
    }
    void polyline(const std::vector<At>& pts, float width, Px c, int dash = 0) {
        for (std::size_t i = 1; i < pts.size(); ++i) line(pts[i - 1], pts[i], width, c, dash);
    }
    engine::image::Image image() && {
        engine::image::Image img;
        img.width = w_;
        img.height = h_;
        img.rgba = std::move(px_);
        return img;
    }

private:
    void set(std::size_t i, Px c) { px_[i] = c.r, px_[i + 1] = c.g, px_[i + 2] = c.b, px_[i + 3] = c.a; }
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Speckles of a second colour over the ground, the same for every period.
void texture(Picture& p, Px c) {
    std::uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = float((seed >> 8) % 1024) / 1024.0f;
        seed = seed * 1103515245u + 12345u;
        const float y = float((seed >> 8) % 1024) / 1024.0f;
        p.disk({x, y}, 0.003f, c);
    }
}

void tree(Picture& p, At o) {
    p.disk(o, 0.018f, {40, 95, 40});
    p.disk({o.x - 0.004f, o.y - 0.004f}, 0.009f, {70, 130, 60});
}

void northArrow(Picture& p) {
    const At o{0.92f, 0.08f};
    for (int row = 0; row < p.Y(0.06f); ++row) {
        const int half = row / 2;
        for (int dx = -half; dx <= half; ++dx) p.put(p.X(o.x) + dx, p.Y(o.y - 0.03f) + row, {250, 250, 240});
    }
    p.line({o.x, o.y + 0.03f}, {o.x, o.y + 0.06f}, 0.006f, {250, 250, 240});
}

engine::image::Image plan(int period) {
    const Px ground[3] = {{118, 160, 86}, {150, 150, 110}, {128, 158, 104}};
    const Px speck[3] = {{100, 140, 70}, {135, 135, 98}, {112, 142, 92}};
    Picture p(kSide, kSide, ground[period - 1]);
    texture(p, speck[period - 1]);
    const Px pathColour[3] = {{150, 110, 70}, {200, 190, 160}, {225, 225, 225}};
    if (period == 1) {
        // The first settlement: a palisade round the meadow, huts, a lookout.
        p.ring(kPoi2, 0.30f, 0.012f, {110, 75, 40});
        for (At h : {At{0.42f, 0.45f}, At{0.56f, 0.58f}, At{0.48f, 0.60f}, At{0.62f, 0.44f}, kPoi3})
            p.disk(h, 0.035f, {150, 110, 60});
        p.disk(kPoi4, 0.03f, {120, 85, 45});
        p.box({kPoi1.x - 0.04f, kPoi1.y - 0.03f}, {kPoi1.x + 0.04f, kPoi1.y + 0.03f}, {130, 95, 55});
        for (At t : {At{0.1f, 0.1f}, At{0.3f, 0.12f}, At{0.85f, 0.45f}, At{0.9f, 0.9f}, At{0.6f, 0.92f}})
            tree(p, t);
    } else if (period == 2) {
        // The castle: the curtain wall, the gatehouse, the keep, the
        // watchtower and the barn in the courtyard.
        const std::vector<At> wall{{0.2f, 0.78f}, {0.1f, 0.3f}, {0.45f, 0.1f}, {0.85f, 0.15f},
                                   {0.9f, 0.8f},  {0.3f, 0.9f}, {0.2f, 0.78f}};
        p.polyline(wall, 0.022f, {95, 90, 85});
        p.box({kPoi1.x - 0.05f, kPoi1.y - 0.04f}, {kPoi1.x + 0.05f, kPoi1.y + 0.04f}, {105, 100, 95});
        p.box({kPoi3.x - 0.07f, kPoi3.y - 0.07f}, {kPoi3.x + 0.07f, kPoi3.y + 0.07f}, {90, 85, 80});
        p.box({kPoi3.x - 0.05f, kPoi3.y - 0.05f}, {kPoi3.x + 0.05f, kPoi3.y + 0.05f}, {120, 115, 110});
        p.disk(kPoi4, 0.045f, {100, 95, 90});
        p.box({kPoi5.x - 0.06f, kPoi5.y - 0.035f}, {kPoi5.x + 0.06f, kPoi5.y + 0.035f}, {170, 70, 50});
        p.disk(kPoi2, 0.06f, {175, 170, 150});  // the well's yard
        p.disk(kPoi2, 0.015f, {60, 90, 140});
    } else {
        // Today: the walls in ruins, paved paths, trees, the car park by the gate.
        const std::vector<std::vector<At>> ruins{{{0.2f, 0.78f}, {0.15f, 0.55f}},
                                                 {{0.12f, 0.38f}, {0.1f, 0.3f}, {0.3f, 0.18f}},
                                                 {{0.55f, 0.11f}, {0.85f, 0.15f}, {0.87f, 0.4f}},
                                                 {{0.89f, 0.65f}, {0.9f, 0.8f}, {0.6f, 0.86f}}};
        for (const auto& r : ruins) p.polyline(r, 0.016f, {150, 140, 130});
        p.box({kPoi3.x - 0.07f, kPoi3.y - 0.07f}, {kPoi3.x + 0.07f, kPoi3.y + 0.07f}, {160, 150, 140});
        p.box({kPoi3.x - 0.05f, kPoi3.y - 0.05f}, {kPoi3.x + 0.05f, kPoi3.y + 0.05f}, {128, 158, 104});
        p.ring(kPoi4, 0.045f, 0.012f, {150, 140, 130});
        p.box({kPoi5.x - 0.06f, kPoi5.y - 0.035f}, {kPoi5.x + 0.06f, kPoi5.y + 0.035f}, {110, 100, 95});
        p.box({0.0f, 0.9f}, {0.12f, 1.0f}, {80, 80, 85});  // the car park
        for (int i = 0; i < 4; ++i)
            p.line({0.02f + 0.025f * i, 0.92f}, {0.02f + 0.025f * i, 0.98f}, 0.003f, {230, 230, 230});
        for (At t : {At{0.35f, 0.3f}, At{0.6f, 0.65f}, At{0.4f, 0.75f}, At{0.75f, 0.5f}, At{0.25f, 0.55f}})
            tree(p, t);
    }
    p.polyline(kPath, 0.012f, pathColour[period - 1], period == 1 ? 0 : 9);
    northArrow(p);
    return std::move(p).image();
}

// Antialiased shapes for the small pictures, by the distance from each texel's
// centre to the outline (negative inside), in texels, with one texel of soft edge.
template <class Distance>
void paintSoft(Picture& p, int w, int h, Px c, Distance d) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float cover = std::clamp(0.5f - d(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            if (cover > 0) p.put(x, y, {c.r, c.g, c.b, std::uint8_t(std::lround(c.a * cover))});
        }
}
auto circleAt(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
auto strokeAt(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        return std::hypot(wx - ex * t, wy - ey * t) - halfWidth;
    };
}

// A round pin with a white rim over a soft shadow; `visited` adds a white tick.
engine::image::Image pin(Px fill, bool visited) {
    constexpr int kPin = 96;
    Picture p(kPin, kPin, {0, 0, 0, 0});
    // The shadow: a disc a little lower, its edge spread over four texels.
    for (int y = 0; y < kPin; ++y)
        for (int x = 0; x < kPin; ++x) {
            const float d = std::hypot(float(x) + 0.5f - 48, float(y) + 0.5f - 50) - 43;
            const float cover = std::clamp(0.5f - d / 5, 0.0f, 1.0f);
            if (cover > 0) p.put(x, y, {0, 0, 0, std::uint8_t(std::lround(110 * cover))});
        }
    paintSoft(p, kPin, kPin, {255, 255, 255}, circleAt(48, 48, 44));
    paintSoft(p, kPin, kPin, fill, circleAt(48, 48, 37));
    if (visited) {
        paintSoft(p, kPin, kPin, {255, 255, 255}, strokeAt(29, 49, 42, 62, 5));
        paintSoft(p, kPin, kPin, {255, 255, 255}, strokeAt(42, 62, 68, 34, 5));
    } else {
        paintSoft(p, kPin, kPin, {255, 255, 255}, circleAt(48, 48, 13));
    }
    return std::move(p).image();
}

// The plate under a pin's name: a dark pill with a light rim, drawn sliced
// (its border of 24 texels is in "name_plate.sprite") to the name's length.
engine::image::Image namePlate() {
    constexpr int kW = 64, kH = 48;
    Picture p(kW, kH, {0, 0, 0, 0});
    const auto pill = [](float inset) {
        return [inset](float x, float y) {
            const float r = 24 - inset;
            const float cx = std::clamp(x, 24.0f, 40.0f);
            return std::hypot(x - cx, y - 24) - r;
        };
    };
    paintSoft(p, kW, kH, {255, 255, 255, 235}, pill(0.5f));
    paintSoft(p, kW, kH, {28, 34, 40, 255}, pill(3));
    return std::move(p).image();
}

// The visitor: a blue dot with an arrow toward the top of the picture.
engine::image::Image marker() {
    Picture p(64, 64, {0, 0, 0, 0});
    for (int row = 0; row < 24; ++row)
        for (int dx = -row / 2; dx <= row / 2; ++dx) p.put(32 + dx, 2 + row, {255, 255, 255});
    p.disk({0.5f, 0.56f}, 0.34f, {255, 255, 255});
    p.disk({0.5f, 0.56f}, 0.26f, {30, 110, 230});
    return std::move(p).image();
}

bool write(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
    return writeFile(target, bytes);
}

}  // namespace

bool paintMap(const fs::path& out) {
    const fs::path dir = out / "ui" / "map";
    bool ok = true;
    for (int period = 1; period <= 3; ++period)
        ok = write(dir / ("plan_" + std::to_string(period) + ".jpg"),
                   engine::image::encodeJpeg(plan(period), 90)) &&
             ok;
    return paintMapMarkers(out) && ok;
}

bool paintMapMarkers(const fs::path& out) {
    const fs::path dir = out / "ui" / "map";
    bool ok = true;
    const Px guide{40, 110, 200}, ludique{230, 120, 30};
    ok = write(dir / "poi_guide.png", engine::image::encodePng(pin(guide, false))) && ok;
    ok = write(dir / "poi_guide_visited.png", engine::image::encodePng(pin(guide, true))) && ok;
    ok = write(dir / "poi_ludique.png", engine::image::encodePng(pin(ludique, false))) && ok;
    ok = write(dir / "poi_ludique_visited.png", engine::image::encodePng(pin(ludique, true))) && ok;
    ok = write(dir / "user_marker.png", engine::image::encodePng(marker())) && ok;
    ok = write(dir / "name_plate.png", engine::image::encodePng(namePlate())) && ok;
    const std::string plate = R"(<sprite border="24 24 24 24"/>)";
    ok = write(dir / "name_plate.sprite", {plate.begin(), plate.end()}) && ok;
    return ok;
}

}  // namespace sitepaint
