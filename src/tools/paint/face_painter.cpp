#include "face_painter.h"

#include "platform/render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sitepaint {
namespace {

using engine::Color;

// A bottom-up RGBA canvas (y = 0 is the bottom row, as in textures).
struct Canvas {
    int w, h;
    std::vector<std::uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(std::size_t(width) * height * 4, 255) {}

    void blend(int x, int y, Color c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
        const float k = std::min(1.0f, a);
        p[0] = static_cast<std::uint8_t>(p[0] + (c.r * 255 - p[0]) * k);
        p[1] = static_cast<std::uint8_t>(p[1] + (c.g * 255 - p[1]) * k);
        p[2] = static_cast<std::uint8_t>(p[2] + (c.b * 255 - p[2]) * k);
    }
    // Rectangle in fractions of the side, from its lower-left corner.
    void rect(float x0, float y0, float x1, float y1, Color c) {
        const int ax = int(x0 * w), ay = int(y0 * h), bx = int(x1 * w), by = int(y1 * h);
        for (int y = std::max(0, ay); y < std::min(h, by); ++y)
            for (int x = std::max(0, ax); x < std::min(w, bx); ++x) blend(x, y, c, 1);
    }
    // Triangle roof: base from x0 to x1 at y0, apex at (xm, y1).
    void roof(float x0, float x1, float y0, float y1, Color c) {
        const float xm = (x0 + x1) / 2;
        for (int y = int(y0 * h); y < int(y1 * h); ++y) {
            const float t = (float(y) / h - y0) / (y1 - y0);
            const float half = (xm - x0) * (1 - t);
            for (int x = int((xm - half) * w); x < int((xm + half) * w); ++x) blend(x, y, c, 1);
        }
    }
    void disc(float cx, float cy, float r, Color c) {
        const int R = int(r * w);
        for (int y = -R; y <= R; ++y)
            for (int x = -R; x <= R; ++x)
                if (x * x + y * y <= R * R) blend(int(cx * w) + x, int(cy * h) + y, c, 1);
    }

    // Text centred in the band [y0, y1] (fractions), with a dark shadow.
    void text(const std::string& markup, float y0, float y1, float size, Color color) {
        auto& fonts = engine::text::FontLibrary::shared();
        if (!fonts.ready()) return;
        const float px = size * w / 2048.0f;
        for (int pass = 0; pass < 2; ++pass) {
            fonts.atlas().clear();  // every glyph of this layout fits in a fresh atlas
            engine::text::LayoutOptions o;
            o.width = float(w) * 0.92f;
            o.height = (y1 - y0) * float(h);
            o.hAlign = engine::text::HAlign::Center;
            o.vAlign = engine::text::VAlign::Middle;
            const Color c = pass == 0 ? Color{0, 0, 0, 0.7f} : color;
            auto runs = engine::text::parseRichText(markup, c, px, engine::text::Style::Bold);
            auto layout = fonts.layout(runs, o);
            const auto& atlas = fonts.atlas();
            const int as = atlas.size();
            const float shadow = pass == 0 ? px * 0.06f : 0;
            const float ox = float(w) * 0.04f + shadow, oy = y0 * float(h) - shadow;
            for (const auto& g : layout.glyphs) {
                const int gx0 = int(std::floor(ox + g.x)), gy0 = int(std::floor(oy + g.y));
                const int gw = int(std::ceil(g.w)), gh = int(std::ceil(g.h));
                for (int y = 0; y < gh; ++y)
                    for (int x = 0; x < gw; ++x) {
                        const float u = g.u0 + (g.u1 - g.u0) * (x + 0.5f) / float(gw);
                        const float v = g.v0 + (g.v1 - g.v0) * (y + 0.5f) / float(gh);
                        const int ax = std::clamp(int(u * as), 0, as - 1),
                                  ay = std::clamp(int(v * as), 0, as - 1);
                        const float cov = atlas.pixels()[std::size_t(ay) * as + ax] / 255.0f;
                        blend(gx0 + x, gy0 + y, g.color, cov * g.color.a);
                    }
            }
        }
    }
};

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

struct Palette {
    Color skyTop, skyHorizon, ground, groundFar;
};

// Day sky and green fields, then a golden evening over ploughed earth, then a
// violet night over a paved town: three periods told apart at a glance.
Palette paletteFor(int period) {
    switch (period) {
        case 1:
            return {{0.16f, 0.42f, 0.85f, 1},
                    {0.65f, 0.82f, 0.97f, 1},
                    {0.22f, 0.55f, 0.2f, 1},
                    {0.4f, 0.68f, 0.3f, 1}};
        case 2:
            return {{0.75f, 0.35f, 0.12f, 1},
                    {0.98f, 0.78f, 0.38f, 1},
                    {0.45f, 0.3f, 0.16f, 1},
                    {0.62f, 0.45f, 0.25f, 1}};
        default:
            return {{0.15f, 0.07f, 0.3f, 1},
                    {0.55f, 0.35f, 0.65f, 1},
                    {0.3f, 0.3f, 0.33f, 1},
                    {0.45f, 0.45f, 0.48f, 1}};
    }
}

void paintSky(Canvas& c, const Palette& p, float from, float to) {
    for (int y = int(from * c.h); y < int(to * c.h); ++y) {
        const float t = (float(y) / c.h - from) / std::max(0.001f, to - from);
        const Color col = mix(p.skyHorizon, p.skyTop, t);
        for (int x = 0; x < c.w; ++x) c.blend(x, y, col, 1);
    }
}
void paintGround(Canvas& c, const Palette& p, float from, float to) {
    for (int y = int(from * c.h); y < int(to * c.h); ++y) {
        const float t = (float(y) / c.h - from) / std::max(0.001f, to - from);
        const Color col = mix(p.ground, p.groundFar, t);
        for (int x = 0; x < c.w; ++x) c.blend(x, y, col, 1);
    }
}

// The building on the horizon: a timber hut, then a stone castle with towers,
// then a tower block with lit windows.
void paintBuilding(Canvas& c, int period, float cx) {
    const float base = 0.5f;
    switch (period) {
        case 1:
            c.rect(cx - 0.12f, base - 0.02f, cx + 0.12f, base + 0.12f, {0.5f, 0.32f, 0.15f, 1});
            c.roof(cx - 0.15f, cx + 0.15f, base + 0.12f, base + 0.24f, {0.65f, 0.55f, 0.2f, 1});
            c.rect(cx - 0.03f, base - 0.02f, cx + 0.03f, base + 0.07f, {0.25f, 0.15f, 0.07f, 1});
            break;
        case 2:
            c.rect(cx - 0.16f, base - 0.02f, cx + 0.16f, base + 0.14f, {0.55f, 0.55f, 0.55f, 1});
            for (int i = 0; i < 5; ++i)
                c.rect(cx - 0.16f + i * 0.07f, base + 0.14f, cx - 0.12f + i * 0.07f, base + 0.17f,
                       {0.55f, 0.55f, 0.55f, 1});
            c.rect(cx - 0.22f, base - 0.02f, cx - 0.15f, base + 0.24f, {0.48f, 0.48f, 0.5f, 1});
            c.rect(cx + 0.15f, base - 0.02f, cx + 0.22f, base + 0.24f, {0.48f, 0.48f, 0.5f, 1});
            c.roof(cx - 0.235f, cx - 0.135f, base + 0.24f, base + 0.32f, {0.3f, 0.2f, 0.45f, 1});
            c.roof(cx + 0.135f, cx + 0.235f, base + 0.24f, base + 0.32f, {0.3f, 0.2f, 0.45f, 1});
            c.roof(cx - 0.04f, cx + 0.04f, base - 0.02f, base + 0.08f, {0.2f, 0.2f, 0.2f, 1});
            break;
        default:
            c.rect(cx - 0.09f, base - 0.02f, cx + 0.09f, base + 0.36f, {0.2f, 0.3f, 0.4f, 1});
            for (int row = 0; row < 9; ++row)
                for (int col = 0; col < 4; ++col)
                    if ((row * 7 + col * 3) % 4 != 0)
                        c.rect(cx - 0.075f + col * 0.04f, base + 0.01f + row * 0.038f,
                               cx - 0.05f + col * 0.04f, base + 0.035f + row * 0.038f,
                               {1.0f, 0.9f, 0.45f, 1});
            break;
    }
}

engine::image::Image toImage(Canvas& c) {
    engine::image::Image img;
    img.width = c.w;
    img.height = c.h;
    img.rgba = std::move(c.px);
    return img;
}

// Where the writing sits on a face (fractions of its height from the bottom):
// well inside the face, so that it is read whole when the view looks straight
// at the face rather than only across a seam.
constexpr float kTitleBand[2] = {0.77f, 0.89f};
constexpr float kLabelBand[2] = {0.24f, 0.42f};

}  // namespace

engine::image::Image paintFace(const FaceDesign& s) {
    Canvas c(s.side, s.side);
    const Palette p = paletteFor(s.period);
    // Painted words would show in one language to every visitor: the faces
    // say only which POI, period and side they are, in numbers.
    static const char* numerals[] = {"?", "I", "II", "III"};
    const std::string label = "<size=55%>POI " + std::to_string(s.poi) + "</size>\n" +
                              numerals[(s.period >= 1 && s.period <= 3) ? s.period : 0];
    const std::string title = std::to_string(s.face) + " / 6";
    if (s.face == 5) {
        paintSky(c, p, 0, 1);
        if (s.period == 1) c.disc(0.75f, 0.75f, 0.08f, {1, 0.95f, 0.6f, 1});
        if (s.period == 3) c.disc(0.3f, 0.7f, 0.05f, {0.95f, 0.95f, 0.85f, 1});
    } else if (s.face == 6) {
        paintGround(c, p, 0, 1);
    } else {
        paintGround(c, p, 0, 0.5f);
        paintSky(c, p, 0.5f, 1);
        // The building stands on each side face in another place, so turning
        // round shows where one face ends and the next begins.
        paintBuilding(c, s.period, 0.3f + 0.13f * float(s.face - 1));
    }
    c.text(title, kTitleBand[0], kTitleBand[1], 200, {1, 1, 1, 1});
    c.text(label, kLabelBand[0], kLabelBand[1], 110, {1, 1, 1, 1});
    return toImage(c);
}

engine::image::Image paintTimeOfDayFace(int side, int poi, int value, int face) {
    Canvas c(side, side);
    // Value 1 is the middle of the night, 5 noon, 8 the evening.
    const float light = std::sin(float(value - 1) / 7.0f * 3.14159f);
    Palette p = paletteFor(1);
    const Color night{0.05f, 0.05f, 0.15f, 1};
    p.skyTop = mix(night, p.skyTop, light);
    p.skyHorizon = mix(night, p.skyHorizon, light);
    p.ground = mix(night, p.ground, light);
    p.groundFar = mix(night, p.groundFar, light);
    if (face == 5)
        paintSky(c, p, 0, 1);
    else if (face == 6)
        paintGround(c, p, 0, 1);
    else {
        paintGround(c, p, 0, 0.5f);
        paintSky(c, p, 0.5f, 1);
        paintBuilding(c, 2, 0.3f + 0.13f * float(face - 1));
    }
    c.text(std::to_string(face) + " / 6", kTitleBand[0], kTitleBand[1], 200, {1, 1, 1, 1});
    c.text("POI " + std::to_string(poi) + " · " + std::to_string(value), kLabelBand[0], kLabelBand[1], 110,
           {1, 1, 1, 1});
    return toImage(c);
}

engine::image::Image paintSlide(int width, int height, int number, const std::string& caption) {
    Canvas c(width, height);
    // Each slide in the light of another period; the caption is its place in the show.
    const Palette p = paletteFor(1 + (number - 1) % 3);
    paintGround(c, p, 0, 0.45f);
    paintSky(c, p, 0.45f, 1);
    paintBuilding(c, 1 + (number - 1) % 3, 0.5f);
    c.text(caption, 0.72f, 0.9f, 120, {1, 1, 1, 1});
    return toImage(c);
}

}  // namespace sitepaint

namespace sitepaint {

engine::image::Image paintPicture(int width, int height, int period, const std::string& caption) {
    Canvas c(width, height);
    const Palette p = paletteFor(period);
    paintGround(c, p, 0, 0.45f);
    paintSky(c, p, 0.45f, 1);
    paintBuilding(c, period, 0.5f);
    c.text(caption, 0.04f, 0.2f, 150, {1, 1, 1, 1});
    return toImage(c);
}

engine::image::Image paintPlaceholder(int width, int height, engine::Color background,
                                      const std::string& label, float size) {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.blend(x, y, background, 1);
    c.text(label, 0.1f, 0.9f, size, {1, 1, 1, 1});
    return toImage(c);
}

engine::image::Image paintFrame(int side, int border) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int edge = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
            std::uint8_t* px = &img.rgba[(std::size_t(y) * side + x) * 4];
            if (edge < border / 4) {  // the outer rim
                px[0] = 235, px[1] = 228, px[2] = 205, px[3] = 255;
            } else if (edge >= border / 2 && edge < border / 2 + 2) {  // the gold line
                px[0] = 212, px[1] = 170, px[2] = 60, px[3] = 255;
            } else {
                px[0] = 22, px[1] = 30, px[2] = 26, px[3] = 245;
            }
        }
    return img;
}

}  // namespace sitepaint
