#include "platform/assets/material.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/wake.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/canvas_pass.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/graphic_drawers.h"
#include "platform/render/quad_batch.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

// The renderer's drawers for the UI's own graphics: images (sprites, plain
// colours, sliced and tiled frames, filled shares, the map's cross-fade) and
// text labels.

namespace engine::render {

namespace {

// ---------------------------------------------------------------- images

// Points of the filled part of a unit rectangle, as a fan around fan[0].
std::vector<Vec2> fillPolygon(const Image& img) {
    const float amount = clamp01(img.fillAmount);
    std::vector<Vec2> poly;
    if (amount <= 0) return poly;
    const int origin = img.fillOrigin;
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        const bool horizontal = img.fillMethod == FillMethod::Horizontal;
        const bool fromEnd = origin == 1;
        float a0 = fromEnd ? 1 - amount : 0, a1 = fromEnd ? 1 : amount;
        if (horizontal)
            poly = {{a0, 0}, {a1, 0}, {a1, 1}, {a0, 1}};
        else
            poly = {{0, a0}, {1, a0}, {1, a1}, {0, a1}};
        return poly;
    }
    // Radial fills: a centre, the angle the fill starts from and its full range
    // (degrees, counter-clockwise positive), all per origin as listed.
    Vec2 centre{0.5f, 0.5f};
    float start = 0, range = 360;
    const int o = ((origin % 4) + 4) % 4;
    if (img.fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = starts[o];
    } else if (img.fillMethod == FillMethod::Radial180) {
        const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        const float starts[4] = {180, 90, 0, -90};
        centre = centres[o];
        start = starts[o];
        range = 180;
    } else {
        const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left, clockwise
        const float starts[4] = {90, 0, -90, 180};
        centre = centres[o];
        start = starts[o];
        range = 90;
    }
    float dir = -1;  // clockwise
    if (!img.fillClockwise) {
        if (range < 360) start -= range;
        dir = 1;
    }
    const float sweep = range * amount;
    auto boundary = [&](float deg) {
        const float a = deg * kDeg2Rad;
        const Vec2 d{std::cos(a), std::sin(a)};
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        return Vec2{centre.x + d.x * t, centre.y + d.y * t};
    };
    // Angles along the sweep: its two ends and every rectangle corner between.
    std::vector<float> steps{0, sweep};
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
        Vec2 d = c - centre;
        if (d.length() < 1e-6f) continue;
        float deg = std::atan2(d.y, d.x) * kRad2Deg;
        float progress = (deg - start) * dir;
        progress = std::fmod(std::fmod(progress, 360.0f) + 360.0f, 360.0f);
        if (progress > 0 && progress < sweep) steps.push_back(progress);
    }
    std::sort(steps.begin(), steps.end());
    poly.push_back(centre);
    for (float s : steps) poly.push_back(boundary(start + dir * s));
    return poly;
}

// Pieces of a sliced or tiled image along one axis: positions in the
// object's local units and the texture coordinates they show.
struct Span {
    float p0, p1;
    float t0, t1;
    bool middle;  // a piece of the centre band (left out when the centre is not filled)
};

// A tiled band gives at most this many tiles along an axis; smaller tiles
// would only cost vertices (a one-texel tile on a whole-screen panel).
constexpr int kMaxTilesPerAxis = 128;

// From `start`, `length` units with borders `lo` and `hi`: the low border shows
// texture t0..ti0, the middle ti0..ti1 (stretched, or repeated every `tile`
// units), the high border ti1..t1. With `wraps` (a whole texture that repeats
// by itself) the repeated middle is one piece whose coordinates run past 1.
void axisSpans(float start, float length, float lo, float hi, float t0, float ti0, float ti1, float t1,
               float tile, bool wraps, std::vector<Span>& out) {
    out.clear();
    if (lo > 0) out.push_back({start, start + lo, t0, ti0, false});
    const float m0 = start + lo, m1 = start + length - hi;
    if (m1 > m0) {
        if (tile > 0 && std::isfinite(tile) && wraps) {
            out.push_back({m0, m1, ti0, ti0 + (ti1 - ti0) * (m1 - m0) / tile, true});
        } else if (tile > 0 && std::isfinite(tile)) {
            tile = std::max(tile, (m1 - m0) / kMaxTilesPerAxis);
            const int n = std::max(1, static_cast<int>(std::ceil((m1 - m0) / tile - 1e-3f)));
            for (int i = 0; i < n; ++i) {
                const float p = m0 + tile * static_cast<float>(i);
                const float e = std::min(p + tile, m1);
                out.push_back({p, e, ti0, ti0 + (ti1 - ti0) * (e - p) / tile, true});
            }
        } else {
            out.push_back({m0, m1, ti0, ti1, true});
        }
    }
    if (hi > 0) out.push_back({start + length - hi, start + length, ti1, t1, false});
}

// `tint`: the colour of an outline's copy instead of the image's own.
void drawImage(Image& img, GraphicDraw& d, const Color* tint = nullptr) {
    RectTransform* rt = img.object().rectTransform();
    if (!rt) return;
    Rect r = img.drawRect();
    if (r.width == 0 || r.height == 0) return;
    const float alpha = d.maskShape() ? 1.0f : d.alpha();
    const Color& c = tint ? *tint : img.color;
    const float col[4] = {c.r, c.g, c.b, c.a * alpha};
    if (col[3] <= 0 && !d.maskShape()) return;
    GpuCache& gpu = d.gpu();
    QuadBatch& batch = d.batch();
    GLuint tex = 0;
    float su0 = 0, sv0 = 0, su1 = 1, sv1 = 1;
    Sprite* sprite = img.sprite.get();
    Texture* t = sprite ? sprite->texture() : nullptr;
    if (t) {
        tex = gpu.texture(sprite->textureShared());
        Rect sr = sprite->rect();
        if (t->width() > 0 && t->height() > 0) {
            su0 = sr.x / t->width();
            sv0 = sr.y / t->height();
            su1 = (sr.x + sr.width) / t->width();
            sv1 = (sr.y + sr.height) / t->height();
        }
    }
    bool crossFade = false;
    Material* mat = img.material.get();
    if (mat && materialShader(mat).crossFade) {
        // The map picture: two periods cross-faded by the material.
        auto t1 = mat->getTexture("_MainTex");
        auto t2 = mat->getTexture("_Texture2");
        tex = t1 ? gpu.texture(t1.shared()) : tex;
        GLuint tex2 = t2 ? gpu.texture(t2.shared()) : tex;
        batch.setSecondTexture(tex2, mat->getFloat("_Blend"));
        crossFade = true;
        su0 = sv0 = 0;
        su1 = sv1 = 1;
    } else if (mat && mat->hasTexture("_MainTex") && !sprite) {
        auto t1 = mat->getTexture("_MainTex");
        if (t1) tex = gpu.texture(t1.shared());
    }
    batch.setKind(d.intoStencil() ? BatchKind::MaskShape
                  : crossFade     ? BatchKind::CrossFade
                  : tex == 0      ? BatchKind::Solid
                                  : BatchKind::Textured);
    batch.setTexture(tex);

    const Mat4& model = d.model();
    auto vertex = [&](Vec2 unit) {
        const Vec3 p = model.transformPoint({r.x + r.width * unit.x, r.y + r.height * unit.y, 0});
        return BatchVertex{
            p.x,    p.y,    p.z,   su0 + (su1 - su0) * unit.x, sv0 + (sv1 - sv0) * unit.y, col[0],
            col[1], col[2], col[3]};
    };
    const bool sliced = img.type == ImageType::Sliced && sprite && t && !crossFade && sprite->hasBorder();
    const bool tiled = img.type == ImageType::Tiled && sprite && t && !crossFade;
    if (sliced || tiled) {
        // Nine patches (or, tiled, nine bands of tiles): borders at the
        // sprite's own size on the canvas, the rest stretched or repeated.
        const Vec4 b = img.sliceBorder(r.size());
        const Rect sr = sprite->rect();
        const Vec4 tb = sprite->border();
        const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
        const float ppu = img.pixelsPerUnit();
        const float tileW = tiled ? (sr.width - tb.x - tb.z) / ppu : 0;
        const float tileH = tiled ? (sr.height - tb.y - tb.w) / ppu : 0;
        // A pattern that is a whole repeating texture without a border is one
        // quad, however many times it repeats.
        const bool wraps =
            tiled && !sprite->hasBorder() && t->wrapMode == WrapMode::Repeat && sr == Rect{0, 0, tw, th};
        std::vector<Span> xs, ys;
        axisSpans(r.x, r.width, b.x, b.z, su0, (sr.x + tb.x) / tw, (sr.x + sr.width - tb.z) / tw, su1, tileW,
                  wraps, xs);
        axisSpans(r.y, r.height, b.y, b.w, sv0, (sr.y + tb.y) / th, (sr.y + sr.height - tb.w) / th, sv1,
                  tileH, wraps, ys);
        auto corner = [&](float x, float y, float u, float v) {
            const Vec3 p = model.transformPoint({x, y, 0});
            return BatchVertex{p.x, p.y, p.z, u, v, col[0], col[1], col[2], col[3]};
        };
        for (const Span& y : ys)
            for (const Span& x : xs) {
                if (x.middle && y.middle && !img.fillCenter) continue;
                const BatchVertex bl = corner(x.p0, y.p0, x.t0, y.t0), br = corner(x.p1, y.p0, x.t1, y.t0),
                                  tr = corner(x.p1, y.p1, x.t1, y.t1), tl = corner(x.p0, y.p1, x.t0, y.t1);
                batch.triangle(bl, br, tr);
                batch.triangle(bl, tr, tl);
            }
    } else if (img.type == ImageType::Filled && img.fillAmount < 1) {
        // A fan around the polygon's first point.
        std::vector<Vec2> poly = fillPolygon(img);
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            batch.triangle(vertex(poly[0]), vertex(poly[i]), vertex(poly[i + 1]));
    } else {
        batch.triangle(vertex({0, 0}), vertex({1, 0}), vertex({1, 1}));
        batch.triangle(vertex({0, 0}), vertex({1, 1}), vertex({0, 1}));
    }
    d.pass().stats().quads++;
}

// ---------------------------------------------------------------- labels

text::HAlign hAlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Top:
        case TextAlignment::Center:
        case TextAlignment::Bottom:
            return text::HAlign::Center;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return text::HAlign::Right;
        case TextAlignment::Justified:
        case TextAlignment::MiddleJustified:
        case TextAlignment::BottomJustified:
            return text::HAlign::Justified;
        default:
            return text::HAlign::Left;
    }
}

text::VAlign vAlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
        case TextAlignment::Center:
        case TextAlignment::Right:
        case TextAlignment::MiddleJustified:
            return text::VAlign::Middle;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
        case TextAlignment::BottomJustified:
            return text::VAlign::Bottom;
        default:
            return text::VAlign::Top;
    }
}

struct LabelStyle {
    const std::string& markup;
    float fontSize;
    TextAlignment align;
    bool wrap;
    bool rich;
    float lineSpacing;
    // Auto sizing: the largest size from minSize to maxSize that fits.
    bool autoSize = false;
    float minSize = 0;
    float maxSize = 0;
};

// The lines of a label at the largest size from style.minSize up to
// style.maxSize (or fontSize) at which every word keeps whole and the text
// stays inside the rectangle; the smallest size when none does.
text::LineLayout autoSizedLines(text::FontLibrary& fonts, std::string_view markup, const LabelStyle& label,
                                Color c, const Rect& r, text::LayoutOptions o) {
    const float top = label.maxSize > 0 ? label.maxSize : label.fontSize;
    const float bottom = std::min(std::max(1.0f, label.minSize), top);
    auto layAt = [&](float size) {
        return fonts.layoutLines(text::parseRichText(markup, c, size, text::Style::Regular, label.rich), o);
    };
    auto fits = [&](const text::LineLayout& l) {
        return !l.brokeWord && l.contentWidth <= r.width + 0.5f &&
               (r.height <= 0 || l.contentHeight <= r.height + 0.5f);
    };
    text::LineLayout best = layAt(top);
    if (fits(best)) return best;
    // Whole sizes between the two ends, halving the range: a handful of
    // layouts, made again only when the text or the rectangle changes.
    int lo = static_cast<int>(std::ceil(bottom)), hi = static_cast<int>(std::floor(top)) - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        text::LineLayout l = layAt(static_cast<float>(mid));
        if (fits(l)) {
            best = std::move(l);
            found = true;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found ? best : layAt(bottom);
}

// Band of the label's local y (object space) that can be seen: the visible
// part of the framebuffer mapped back through the label's transform. Screen
// canvases map affinely; in the world (perspective) every line counts.
bool visibleBand(CanvasPass& pass, const Mat4& model, float& yMin, float& yMax) {
    if (!pass.overlay()) return false;
    const Mat4 m = pass.viewProj() * model;
    auto screen = [&](float x, float y) {
        const Vec3 c = m.transformPoint({x, y, 0});
        return Vec2{pass.viewportX() + (c.x * 0.5f + 0.5f) * pass.viewportWidth(),
                    (c.y * 0.5f + 0.5f) * pass.viewportHeight()};
    };
    const Vec2 p0 = screen(0, 0);
    const Vec2 ex = screen(1, 0) - p0, ey = screen(0, 1) - p0;
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const ScissorRect v = pass.visibleBounds();
    const Vec2 corners[4] = {{static_cast<float>(v.x), static_cast<float>(v.y)},
                             {static_cast<float>(v.x + v.w), static_cast<float>(v.y)},
                             {static_cast<float>(v.x), static_cast<float>(v.y + v.h)},
                             {static_cast<float>(v.x + v.w), static_cast<float>(v.y + v.h)}};
    yMin = 1e30f;
    yMax = -1e30f;
    for (Vec2 c : corners) {
        const Vec2 dd = c - p0;
        const float y = (ex.x * dd.y - ex.y * dd.x) / det;
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    return true;
}

void drawLabel(Graphic& g, const LabelStyle& label, GraphicDraw& d, Vec2* preferred) {
    CanvasPass& pass = d.pass();
    text::FontLibrary& fonts = pass.fonts();
    RectTransform* rt = g.object().rectTransform();
    if (!rt || label.markup.empty() || !fonts.ready()) return;
    const Rect r = rt->rect();
    const Mat4& model = d.model();
    const Vec3 s = rt->lossyScale();
    float pixelScale = std::max(0.05f, std::abs(s.x));
    if (!pass.overlay()) {
        // In the world, glyphs are rasterised near the size they appear at:
        // the screen length of one layout unit at the label's centre, in steps
        // of half an octave so that turning the view does not re-rasterise.
        pixelScale = 2;
        const Vec2 c = r.center();
        const Vec3 a = pass.viewProj().transformPoint(model.transformPoint({c.x, c.y, 0}));
        const Vec3 b = pass.viewProj().transformPoint(model.transformPoint({c.x + 1, c.y, 0}));
        const float w = static_cast<float>(pass.viewportWidth()),
                    h = static_cast<float>(pass.viewportHeight());
        const float px = Vec2::distance({a.x * w / 2, a.y * h / 2}, {b.x * w / 2, b.y * h / 2});
        if (std::isfinite(px) && px > 0 && std::abs(a.z) <= 1)
            pixelScale = std::clamp(std::exp2(std::round(std::log2(px) * 2) / 2), 0.25f, 4.0f);
    }

    LabelCache::Entry& e = pass.labels().entries[&g];
    e.frame = pass.frame();
    const std::string_view markup = text::cutAtCharacter(label.markup, text::kMaxLabelBytes);
    const Color c = g.color;
    std::string options = std::to_string(label.fontSize) + ',' + std::to_string(r.width) + ',' +
                          std::to_string(static_cast<int>(hAlignOf(label.align))) + ',' +
                          std::to_string(label.wrap) + std::to_string(label.rich) + ',' +
                          std::to_string(label.lineSpacing) + ',' + std::to_string(pixelScale) + ',' +
                          std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' +
                          std::to_string(c.a);
    if (label.autoSize)
        options += ",auto," + std::to_string(label.minSize) + ',' + std::to_string(label.maxSize) + ',' +
                   std::to_string(r.height);
    const std::uint64_t hash = std::hash<std::string_view>{}(markup);
    if (e.textHash != hash || e.textBytes != markup.size() || e.options != options) {
        if (markup.size() < label.markup.size() && e.cutLoggedFor != label.markup.size()) {
            log::warning("render: text of " + std::to_string(label.markup.size()) + " bytes cut to " +
                         std::to_string(markup.size()) + " bytes (" + g.object().path() + ")");
            e.cutLoggedFor = label.markup.size();
        }
        text::LayoutOptions o;
        o.width = r.width;
        o.hAlign = hAlignOf(label.align);
        o.wrap = label.wrap;
        o.lineSpacing = label.lineSpacing;
        o.pixelScale = pixelScale;
        e.layout =
            label.autoSize
                ? autoSizedLines(fonts, markup, label, c, r, o)
                : fonts.layoutLines(
                      text::parseRichText(markup, c, label.fontSize, text::Style::Regular, label.rich), o);
        e.textHash = hash;
        e.textBytes = markup.size();
        e.options = std::move(options);
        e.atlasGeneration = 0;
    }
    if (preferred) {
        const Vec2 measured{e.layout.contentWidth, e.layout.contentHeight};
        // Layout reads the measure on the next frame (a plate sized to its
        // label): a loop that sleeps must still draw that frame.
        if (!(measured == *preferred)) {
            *preferred = measured;
            wake::requestFrame();
        }
    }

    // Quads only for the lines that can be seen.
    const float top = text::LineLayout::blockTop(e.layout.contentHeight, r.height, vAlignOf(label.align));
    std::size_t first = 0, last = e.layout.lines.size();
    float yMin = 0, yMax = 0;
    if (visibleBand(pass, model, yMin, yMax))
        std::tie(first, last) = e.layout.linesWithin(top, yMin - r.y, yMax - r.y);
    if (first != e.first || last != e.last || top != e.top ||
        e.atlasGeneration != fonts.atlas().generation()) {
        e.placed.clear();
        fonts.placeLines(e.layout, first, last, top, e.placed);
        e.first = first;
        e.last = last;
        e.top = top;
        e.atlasGeneration = fonts.atlas().generation();
    }

    QuadBatch& batch = d.batch();
    batch.setKind(BatchKind::Glyph);
    batch.setTexture(d.gpu().glyphAtlas(fonts.atlas()));
    const float alpha = d.alpha();
    for (const text::PlacedGlyph& pg : e.placed) {
        const float col[4] = {pg.color.r, pg.color.g, pg.color.b, pg.color.a * alpha};
        if (col[3] <= 0) continue;
        float corners[4][3];
        const Vec2 local[4] = {{r.x + pg.x, r.y + pg.y},
                               {r.x + pg.x + pg.w, r.y + pg.y},
                               {r.x + pg.x + pg.w, r.y + pg.y + pg.h},
                               {r.x + pg.x, r.y + pg.y + pg.h}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 w = model.transformPoint({local[i].x, local[i].y, 0});
            corners[i][0] = w.x;
            corners[i][1] = w.y;
            corners[i][2] = w.z;
        }
        batch.quad(corners, pg.u0, pg.v0, pg.u1, pg.v1, col);
        pass.stats().glyphs++;
    }
    pass.stats().labels++;
}

// An image with an enabled Outline: four tinted copies shifted diagonally
// beneath it, then the image.
void drawOutlinedImage(Image& img, GraphicDraw& d) {
    const Outline* outline = img.object().getComponent<Outline>();
    if (outline && outline->enabled() && !d.intoStencil()) {
        Color tint = outline->effectColor;
        if (outline->useGraphicAlpha) tint.a *= img.color.a;
        const Vec2 e = outline->effectDistance;
        const Vec2 shifts[4] = {{e.x, e.y}, {e.x, -e.y}, {-e.x, e.y}, {-e.x, -e.y}};
        for (const Vec2& s : shifts) {
            const Mat4 model = d.model() * Mat4::trs({s.x, s.y, 0}, Quat::identity(), Vec3::one());
            GraphicDraw shifted(d.pass(), model, d.alpha(), false, false);
            drawImage(img, shifted, &tint);
        }
    }
    drawImage(img, d);
}

}  // namespace

void addBuiltinDrawers() {
    GraphicDrawers::add<Image>([](Image& img, GraphicDraw& d) { drawOutlinedImage(img, d); }, true);
    GraphicDrawers::add<Text>([](Text& t, GraphicDraw& d) {
        drawLabel(t,
                  {t.text, t.fontSize, t.alignment, t.wrap, t.supportRichText, t.lineSpacing,
                   t.resizeTextForBestFit, t.resizeTextMinSize, t.resizeTextMaxSize},
                  d, nullptr);
    });
    GraphicDrawers::add<RichText>([](RichText& t, GraphicDraw& d) {
        drawLabel(t,
                  {t.text, t.fontSize, t.alignment, t.enableWordWrapping, t.richText, 1, t.enableAutoSizing,
                   t.fontSizeMin, t.fontSizeMax},
                  d, &t.preferredSize);
    });
}

}  // namespace engine::render
