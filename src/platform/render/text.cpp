#include "platform/render/text.h"

#include "platform/engine/log.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine::text {

// ---------------------------------------------------------------- markup

namespace {

bool parseHexColor(std::string_view s, Color& out) {
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        auto r = std::from_chars(s.data() + i * 2, s.data() + i * 2 + 2, v[i], 16);
        if (r.ec != std::errc() || r.ptr != s.data() + i * 2 + 2) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool parseColor(std::string_view s, Color& out) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s.front() == '#') return parseHexColor(s.substr(1), out);
    struct Named { const char* name; Color c; };
    static const Named names[] = {
        {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},       {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},   {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},
    };
    for (auto& n : names)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

bool parseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

Style withBold(Style s, bool on) {
    int v = static_cast<int>(s);
    return static_cast<Style>(on ? (v | 1) : (v & ~1));
}
Style withItalic(Style s, bool on) {
    int v = static_cast<int>(s);
    return static_cast<Style>(on ? (v | 2) : (v & ~2));
}

}  // namespace

std::vector<Run> parseRichText(std::string_view markup, Color baseColor, float baseSize,
                               Style baseStyle, bool richText) {
    std::vector<Run> runs;
    int bold = 0, italic = 0;
    std::vector<Color> colors{baseColor};
    std::vector<float> sizes{baseSize};
    bool pendingBreak = false;
    std::string current;

    auto style = [&] {
        Style s = baseStyle;
        if (bold > 0) s = withBold(s, true);
        if (italic > 0) s = withItalic(s, true);
        return s;
    };
    auto flush = [&] {
        if (current.empty() && !pendingBreak) return;
        runs.push_back({current, style(), colors.back(), sizes.back(), pendingBreak});
        current.clear();
        pendingBreak = false;
    };
    auto lineBreak = [&] {
        flush();
        pendingBreak = true;
    };

    for (size_t i = 0; i < markup.size();) {
        char c = markup[i];
        if (c == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '<' && richText) {
            size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = markup.substr(i + 1, close - i - 1);
                std::string_view value;
                std::string_view name = tag;
                if (auto eq = tag.find('='); eq != std::string_view::npos) {
                    name = tag.substr(0, eq);
                    value = tag.substr(eq + 1);
                }
                bool known = true;
                Color col;
                float num = 0;
                if (name == "b") { flush(); ++bold; }
                else if (name == "/b") { flush(); bold = std::max(0, bold - 1); }
                else if (name == "i") { flush(); ++italic; }
                else if (name == "/i") { flush(); italic = std::max(0, italic - 1); }
                else if (name == "br" || name == "br/" || name == "br /") lineBreak();
                else if (name == "color" && parseColor(value, col)) { flush(); colors.push_back(col); }
                else if (name == "/color") { flush(); if (colors.size() > 1) colors.pop_back(); }
                else if (name == "size" && !value.empty() && value.back() == '%' &&
                         parseNumber(value.substr(0, value.size() - 1), num)) {
                    flush();
                    sizes.push_back(sizes.back() * num / 100.0f);
                }
                else if (name == "size" && parseNumber(value, num)) { flush(); sizes.push_back(num); }
                else if (name == "/size") { flush(); if (sizes.size() > 1) sizes.pop_back(); }
                else known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(c);
        ++i;
    }
    flush();
    return runs;
}

std::string stripMarkup(std::string_view markup) {
    std::string out;
    for (const Run& r : parseRichText(markup, Color::white(), 14)) {
        if (r.lineBreak) out.push_back('\n');
        out += r.text;
    }
    return out;
}

// ---------------------------------------------------------------- atlas

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}

const GlyphAtlas::Slot* GlyphAtlas::find(std::uint64_t key) const {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                               [](const auto& p, std::uint64_t k) { return p.first < k; });
    return it != slots_.end() && it->first == key ? &it->second : nullptr;
}

const GlyphAtlas::Slot* GlyphAtlas::insert(std::uint64_t key, int w, int h, int pitch,
                                           const std::uint8_t* rows, int bearingX, int bearingY) {
    if (w + 2 > size_ || h + 2 > size_) return nullptr;
    if (shelfX_ + w + 1 > size_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > size_) return nullptr;
    Slot s;
    s.x = shelfX_;
    s.y = shelfY_;
    s.w = w;
    s.h = h;
    s.bearingX = bearingX;
    s.bearingY = bearingY;
    s.valid = true;
    for (int r = 0; r < h; ++r) {
        // Top row of the bitmap lands on the highest atlas row of the slot.
        std::uint8_t* dst = &pixels_[static_cast<size_t>(s.y + h - 1 - r) * size_ + s.x];
        std::memcpy(dst, rows + static_cast<std::ptrdiff_t>(r) * pitch, static_cast<size_t>(w));
    }
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    ++revision_;
    auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                               [](const auto& p, std::uint64_t k) { return p.first < k; });
    it = slots_.insert(it, {key, s});
    return &it->second;
}

void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    slots_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++generation_;
    ++revision_;
}

// ---------------------------------------------------------------- fonts

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    FT_Face faces[4] = {};
    hb_font_t* hb[4] = {};
    std::string files[4];
    int pixelSize[4] = {0, 0, 0, 0};

    ~Impl() {
        for (int i = 0; i < 4; ++i) {
            if (hb[i]) hb_font_destroy(hb[i]);
            if (faces[i]) FT_Done_Face(faces[i]);
        }
        if (ft) FT_Done_FreeType(ft);
    }

    static std::string findFont(const char* family, int weight, int slant) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pat, FC_WEIGHT, weight);
        FcPatternAddInteger(pat, FC_SLANT, slant);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        std::string file;
        if (match) {
            FcChar8* f = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f)
                file = reinterpret_cast<const char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        return file;
    }

    void setSize(int style, int px) {
        if (pixelSize[style] == px) return;
        FT_Set_Pixel_Sizes(faces[style], 0, static_cast<FT_UInt>(px));
        hb_ft_font_changed(hb[style]);
        pixelSize[style] = px;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        log::error("text: FreeType does not start; labels draw nothing");
        impl_->ft = nullptr;
        return;
    }
    static std::once_flag fcInit;
    std::call_once(fcInit, [] { FcInit(); });
    const int weights[4] = {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD, FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD};
    const int slants[4] = {FC_SLANT_ROMAN, FC_SLANT_ROMAN, FC_SLANT_OBLIQUE, FC_SLANT_OBLIQUE};
    for (int s = 0; s < 4; ++s) {
        std::string file = Impl::findFont("DejaVu Sans", weights[s], slants[s]);
        if (file.empty()) file = Impl::findFont("sans-serif", weights[s], slants[s]);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(impl_->ft, file.c_str(), 0, &face) != 0) {
            if (s == 0) {
                log::error("text: no font found for \"DejaVu Sans\" (install fonts-dejavu-core); labels draw nothing");
                return;
            }
            // A missing style falls back to the regular face.
            FT_New_Face(impl_->ft, impl_->files[0].c_str(), 0, &face);
            file = impl_->files[0];
        }
        impl_->faces[s] = face;
        impl_->hb[s] = hb_ft_font_create_referenced(face);
        impl_->files[s] = file;
    }
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

bool FontLibrary::ready() const { return impl_->faces[0] && impl_->faces[3]; }

std::string FontLibrary::fontFile(Style style) const { return impl_->files[static_cast<int>(style)]; }

namespace {

struct Item {
    std::uint32_t glyph = 0;
    int style = 0;
    int px = 0;
    float advance = 0;  // layout units
    float xOffset = 0, yOffset = 0;
    float ascent = 0, descent = 0;
    Color color;
    bool space = false;
    bool newline = false;
};

struct Line {
    std::vector<Item> items;
    float ascent = 0, descent = 0;
    float width() const {
        // Trailing spaces do not count for alignment.
        size_t n = items.size();
        while (n > 0 && items[n - 1].space) --n;
        float w = 0;
        for (size_t i = 0; i < n; ++i) w += items[i].advance;
        return w;
    }
};

}  // namespace

TextLayout FontLibrary::layout(const std::vector<Run>& runs, const LayoutOptions& opt) {
    TextLayout out;
    out.atlasGeneration = atlas_.generation();
    if (!ready()) return out;
    const float scale = opt.pixelScale > 0 ? opt.pixelScale : 1;

    // Shape each run into items.
    std::vector<Item> items;
    float fallbackAscent = 0, fallbackDescent = 0;
    hb_buffer_t* buf = hb_buffer_create();
    for (const Run& run : runs) {
        const int style = static_cast<int>(run.style);
        const int px = std::clamp(static_cast<int>(std::lround(run.size * scale)), 1, 1024);
        impl_->setSize(style, px);
        FT_Face face = impl_->faces[style];
        const float ascent = face->size->metrics.ascender / 64.0f / scale;
        const float descent = -face->size->metrics.descender / 64.0f / scale;
        if (fallbackAscent == 0) {
            fallbackAscent = ascent;
            fallbackDescent = descent;
        }
        if (run.lineBreak) {
            Item nl;
            nl.newline = true;
            nl.ascent = ascent;
            nl.descent = descent;
            items.push_back(nl);
        }
        if (run.text.empty()) continue;
        hb_buffer_reset(buf);
        hb_buffer_add_utf8(buf, run.text.data(), static_cast<int>(run.text.size()), 0,
                           static_cast<int>(run.text.size()));
        hb_buffer_guess_segment_properties(buf);
        hb_shape(impl_->hb[style], buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned g = 0; g < n; ++g) {
            Item it;
            it.glyph = info[g].codepoint;
            it.style = style;
            it.px = px;
            it.advance = pos[g].x_advance / 64.0f / scale;
            it.xOffset = pos[g].x_offset / 64.0f / scale;
            it.yOffset = pos[g].y_offset / 64.0f / scale;
            it.ascent = ascent;
            it.descent = descent;
            it.color = run.color;
            char ch = run.text[info[g].cluster];
            it.space = ch == ' ' || ch == '\t';
            items.push_back(it);
        }
    }
    hb_buffer_destroy(buf);

    // Greedy line breaking at spaces; a word longer than the line breaks anywhere.
    std::vector<Line> lines(1);
    size_t lastBreak = 0;
    float x = 0;
    const bool wrap = opt.wrap && opt.width > 0;
    for (const Item& it : items) {
        if (it.newline) {
            if (lines.back().items.empty()) {
                lines.back().ascent = std::max(lines.back().ascent, it.ascent);
                lines.back().descent = std::max(lines.back().descent, it.descent);
            }
            lines.emplace_back();
            lines.back().ascent = it.ascent;
            lines.back().descent = it.descent;
            x = 0;
            lastBreak = 0;
            continue;
        }
        Line& line = lines.back();
        if (line.items.empty() && it.space && lines.size() > 1 && wrap) continue;  // no leading space after a wrap
        line.items.push_back(it);
        x += it.advance;
        if (it.space) lastBreak = line.items.size();
        if (wrap && !it.space && x > opt.width + 0.01f && line.items.size() > 1) {
            size_t cut = lastBreak > 0 ? lastBreak : line.items.size() - 1;
            std::vector<Item> moved(line.items.begin() + static_cast<std::ptrdiff_t>(cut), line.items.end());
            line.items.resize(cut);
            Line next;
            x = 0;
            for (const Item& m : moved) {
                if (next.items.empty() && m.space) continue;
                next.items.push_back(m);
                x += m.advance;
            }
            lines.push_back(std::move(next));
            lastBreak = 0;
        }
    }
    for (Line& l : lines)
        for (const Item& it : l.items) {
            l.ascent = std::max(l.ascent, it.ascent);
            l.descent = std::max(l.descent, it.descent);
        }
    for (Line& l : lines)
        if (l.ascent == 0 && l.descent == 0) {
            l.ascent = fallbackAscent;
            l.descent = fallbackDescent;
        }

    float total = 0;
    for (const Line& l : lines) total += (l.ascent + l.descent) * opt.lineSpacing;
    float top = opt.height;
    if (opt.vAlign == VAlign::Middle) top = (opt.height + total) / 2;
    else if (opt.vAlign == VAlign::Bottom) top = total;

    bool atlasFull = false;
    float y = top;
    for (const Line& l : lines) {
        const float baseline = y - l.ascent * opt.lineSpacing;
        y -= (l.ascent + l.descent) * opt.lineSpacing;
        const float w = l.width();
        out.contentWidth = std::max(out.contentWidth, w);
        float pen = 0;
        if (opt.hAlign == HAlign::Center) pen = (opt.width - w) / 2;
        else if (opt.hAlign == HAlign::Right) pen = opt.width - w;
        for (const Item& it : l.items) {
            if (!it.space) {
                const std::uint64_t key = static_cast<std::uint64_t>(it.glyph) |
                                          (static_cast<std::uint64_t>(it.px) << 32) |
                                          (static_cast<std::uint64_t>(it.style) << 48);
                const GlyphAtlas::Slot* slot = atlas_.find(key);
                if (!slot) {
                    impl_->setSize(it.style, it.px);
                    FT_Face face = impl_->faces[it.style];
                    if (FT_Load_Glyph(face, it.glyph, FT_LOAD_RENDER) == 0) {
                        FT_Bitmap& bm = face->glyph->bitmap;
                        slot = atlas_.insert(key, static_cast<int>(bm.width), static_cast<int>(bm.rows),
                                             bm.pitch, bm.buffer, face->glyph->bitmap_left,
                                             face->glyph->bitmap_top);
                        if (!slot) atlasFull = true;
                    }
                }
                if (slot && slot->w > 0 && slot->h > 0) {
                    PlacedGlyph g;
                    g.x = pen + it.xOffset + slot->bearingX / scale;
                    const float gTop = baseline + it.yOffset + slot->bearingY / scale;
                    g.w = slot->w / scale;
                    g.h = slot->h / scale;
                    g.y = gTop - g.h;
                    const float inv = 1.0f / atlas_.size();
                    g.u0 = slot->x * inv;
                    g.v0 = slot->y * inv;
                    g.u1 = (slot->x + slot->w) * inv;
                    g.v1 = (slot->y + slot->h) * inv;
                    g.color = it.color;
                    out.glyphs.push_back(g);
                }
            }
            pen += it.advance;
        }
    }
    out.contentHeight = total;
    out.lines = static_cast<int>(lines.size());
    if (atlasFull) {
        // Start a fresh atlas and lay out again once; glyphs of other labels are
        // re-rasterised as they are drawn.
        static thread_local int depth = 0;
        if (depth == 0) {
            ++depth;
            atlas_.clear();
            TextLayout again = layout(runs, opt);
            --depth;
            return again;
        }
        log::warning("text: glyph atlas too small for one label; some glyphs are missing");
    }
    out.atlasGeneration = atlas_.generation();
    return out;
}

Vec2 FontLibrary::measure(const std::vector<Run>& runs, float width, float pixelScale) {
    LayoutOptions o;
    o.width = width;
    o.wrap = width > 0;
    o.pixelScale = pixelScale;
    TextLayout l = layout(runs, o);
    return {l.contentWidth, l.contentHeight};
}

}  // namespace engine::text
