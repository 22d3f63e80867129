// Text for the UI, in sections (search for the marker):
//   [markup]   rich-text tags into styled runs
//   [atlas]    the glyph coverage atlas
//   [fonts]    FreeType faces found with fontconfig
//   [layout]   shaping into compact lines (LineLayout), line breaking
//   [place]    glyph quads for the lines asked for, rasterised into the atlas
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

// ---------------------------------------------------------------- [markup]

namespace {

// Takes six or eight hex digits without the '#'. With six, alpha keeps its preset 255, so FF8000
// gives red 1, green 128/255, blue 0 and alpha 1. `out` is written only once each pair has parsed.
bool parseHexColor(std::string_view s, Color& out) {
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        auto r = std::from_chars(s.data() + i * 2, s.data() + i * 2 + 2, v[i], 16);
        // The end pointer has to be checked as well: for "1G" from_chars reads the 1, stops at the
        // G and reports no error.
        if (r.ec != std::errc() || r.ptr != s.data() + i * 2 + 2) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// One pair of matching quotes is dropped first, so a quoted "#FF0000" works like the bare form.
// Names match in exact lower case. On false `out` is left alone, and parseRichText then keeps the
// tag as text.
bool parseColor(std::string_view s, Color& out) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s.front() == '#') return parseHexColor(s.substr(1), out);
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {
        {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    };
    for (auto& n : names)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

// The whole string must be the number: "12px" fails because parsing stops before the p. from_chars
// takes no leading blank or plus sign.
bool parseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Style is used as two bits, 1 for bold and 2 for italic, so Italic (2) with bold on becomes 3,
// BoldItalic. New enum values must keep this layout.
Style withBold(Style s, bool on) {
    int v = static_cast<int>(s);
    return static_cast<Style>(on ? (v | 1) : (v & ~1));
}
Style withItalic(Style s, bool on) {
    int v = static_cast<int>(s);
    return static_cast<Style>(on ? (v | 2) : (v & ~2));
}

}  // namespace

// Scans once, collecting text in `current` and closing a run whenever the style is about to
// change. Bold and italic are nesting counters, colour and size are stacks whose bottom entry is
// the base value, so surplus closing tags change nothing.
std::vector<Run> parseRichText(std::string_view markup, Color baseColor, float baseSize, Style baseStyle,
                               bool richText) {
    std::vector<Run> runs;
    int bold = 0, italic = 0;
    std::vector<Color> colors{baseColor};
    std::vector<float> sizes{baseSize};
    bool pendingBreak = false;
    std::string current;

    // Tags only add to the base style: with a bold base, </b> does not turn bold off.
    auto style = [&] {
        Style s = baseStyle;
        if (bold > 0) s = withBold(s, true);
        if (italic > 0) s = withItalic(s, true);
        return s;
    };
    // An empty run is still written when a break is pending, since it carries that break. "a\n\nb"
    // gives the runs "a", "" with a break and "b" with a break, which layoutLines turns into three
    // lines.
    auto flush = [&] {
        if (current.empty() && !pendingBreak) return;
        // The run is built from the state before the tag takes effect, so each tag branch has to
        // flush before it changes a counter or stack.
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
        // Carriage returns are dropped, so "\r\n" counts as one break.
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
                if (name == "b") {
                    flush();
                    ++bold;
                } else if (name == "/b") {
                    flush();
                    bold = std::max(0, bold - 1);
                } else if (name == "i") {
                    flush();
                    ++italic;
                } else if (name == "/i") {
                    flush();
                    italic = std::max(0, italic - 1);
                } else if (name == "br" || name == "br/" || name == "br /")
                    lineBreak();
                else if (name == "color" && parseColor(value, col)) {
                    flush();
                    colors.push_back(col);
                } else if (name == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else if (name == "size" && !value.empty() && value.back() == '%' &&
                           parseNumber(value.substr(0, value.size() - 1), num)) {
                    flush();
                    // A percentage applies to the size now in force, not to the base: from 14,
                    // 200% gives 28, and a nested 50% gives 14 again.
                    sizes.push_back(sizes.back() * num / 100.0f);
                } else if (name == "size" && parseNumber(value, num)) {
                    flush();
                    sizes.push_back(num);
                } else if (name == "/size") {
                    flush();
                    if (sizes.size() > 1) sizes.pop_back();
                } else
                    known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unknown tag only the '<' is taken as text and scanning goes on right behind it.
        // In "<x<b>y" the first '<' and the x stay as text, and the <b> is still recognised.
        current.push_back(c);
        ++i;
    }
    flush();
    return runs;
}

// Colour and size are placeholders here, as only the text and the breaks of the runs are read.
std::string stripMarkup(std::string_view markup) {
    std::string out;
    for (const Run& r : parseRichText(markup, Color::white(), 14)) {
        if (r.lineBreak) out.push_back('\n');
        out += r.text;
    }
    return out;
}

// ---------------------------------------------------------------- [atlas]

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}

// Binary search in the slots sorted by key. The pointer aims into the vector, so it holds only
// until the next insert or clear.
const GlyphAtlas::Slot* GlyphAtlas::find(std::uint64_t key) const {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                               [](const auto& p, std::uint64_t k) { return p.first < k; });
    return it != slots_.end() && it->first == key ? &it->second : nullptr;
}

// Packs bitmaps left to right on shelves, with one pixel left free between neighbours and at the
// borders. A bitmap 20 wide placed at x 1 moves the next one to x 22; a shelf at y 1 whose tallest
// bitmap is 30 puts the next shelf at y 32.
const GlyphAtlas::Slot* GlyphAtlas::insert(std::uint64_t key, int w, int h, int pitch,
                                           const std::uint8_t* rows, int bearingX, int bearingY) {
    if (w + 2 > size_ || h + 2 > size_) return nullptr;
    if (shelfX_ + w + 1 > size_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // Null is also the answer when the remaining height is used up; placeLines reacts by clearing
    // the atlas and trying again.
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
        // Rows are copied one at a time because `pitch`, the step between source rows, can be
        // larger than the width. With h 3, source row 0 goes to s.y + 2 and row 2 to s.y.
        std::memcpy(dst, rows + static_cast<std::ptrdiff_t>(r) * pitch, static_cast<size_t>(w));
    }
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    ++revision_;
    auto it = std::lower_bound(slots_.begin(), slots_.end(), key,
                               [](const auto& p, std::uint64_t k) { return p.first < k; });
    // Inserting at the lower bound keeps the order find relies on. Empty bitmaps get a slot too,
    // so such a glyph is found next time instead of being loaded again.
    it = slots_.insert(it, {key, s});
    return &it->second;
}

// All slots and quads made before this point are void. The generation tells holders of quads to
// place them again, and the revision tells the renderer that the pixels changed.
void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    slots_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    ++generation_;
    ++revision_;
}

// ---------------------------------------------------------------- [fonts]

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    // This array and the ones below share one index, the numeric value of Style.
    FT_Face faces[4] = {};
    hb_font_t* hb[4] = {};
    std::string files[4];
    int pixelSize[4] = {0, 0, 0, 0};

    // The library goes last, because FT_Done_FreeType also destroys the faces still open in it,
    // and their handles must not be used after that.
    ~Impl() {
        for (int i = 0; i < 4; ++i) {
            if (hb[i]) hb_font_destroy(hb[i]);
            if (faces[i]) FT_Done_Face(faces[i]);
        }
        if (ft) FT_Done_FreeType(ft);
    }

    // Fontconfig answers with its nearest match, so the file found may belong to another family
    // than the one asked for. An empty string means that no match or no file name came back.
    static std::string findFont(const char* family, int weight, int slant) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pat, FC_WEIGHT, weight);
        FcPatternAddInteger(pat, FC_SLANT, slant);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Both substitution steps have to run before FcFontMatch, which expects a pattern
        // completed by the configuration and the defaults.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        std::string file;
        if (match) {
            FcChar8* f = nullptr;
            // The name belongs to `match`, so it is copied into `file` before the pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f)
                file = reinterpret_cast<const char*>(f);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        return file;
    }

    // The size is state of the face, shared by all layouts. Whoever shapes, loads a glyph or reads
    // metrics must call this first; a repeated size costs nothing.
    void setSize(int style, int px) {
        if (pixelSize[style] == px) return;
        FT_Set_Pixel_Sizes(faces[style], 0, static_cast<FT_UInt>(px));
        // HarfBuzz keeps its own scale taken from the face, so without this call it would go on
        // shaping with the advances of the former size.
        hb_ft_font_changed(hb[style]);
        pixelSize[style] = px;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        log::error("render: FreeType does not start; labels draw nothing");
        impl_->ft = nullptr;
        return;
    }
    // The flag is static, so fontconfig is initialised once even if several libraries are created.
    static std::once_flag fcInit;
    std::call_once(fcInit, [] { FcInit(); });
    const int weights[4] = {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD, FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD};
    const int slants[4] = {FC_SLANT_ROMAN, FC_SLANT_ROMAN, FC_SLANT_OBLIQUE, FC_SLANT_OBLIQUE};
    // The regular face has to come first, since the other styles fall back to files[0].
    for (int s = 0; s < 4; ++s) {
        std::string file = Impl::findFont("DejaVu Sans", weights[s], slants[s]);
        if (file.empty()) file = Impl::findFont("sans-serif", weights[s], slants[s]);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(impl_->ft, file.c_str(), 0, &face) != 0) {
            if (s == 0) {
                log::error(
                    "render: no font found for \"DejaVu Sans\" (install fonts-dejavu-core); labels draw "
                    "nothing");
                return;
            }
            // A missing style falls back to the regular face.
            FT_New_Face(impl_->ft, impl_->files[0].c_str(), 0, &face);
            file = impl_->files[0];
        }
        impl_->faces[s] = face;
        // The HarfBuzz font takes its own reference to the face, so the destructor releases both.
        impl_->hb[s] = hb_ft_font_create_referenced(face);
        impl_->files[s] = file;
    }
}

FontLibrary::~FontLibrary() = default;

// Built on the first call. The methods change face sizes and the atlas without taking a lock, so
// callers must not run them at the same time.
FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

// The constructor returns with both faces null when FreeType does not start or the regular font
// cannot be opened.
bool FontLibrary::ready() const { return impl_->faces[0] && impl_->faces[3]; }

std::string FontLibrary::fontFile(Style style) const { return impl_->files[static_cast<int>(style)]; }

// ---------------------------------------------------------------- [layout]

namespace {

// Shaping works on pieces of at most this many bytes, cut after a blank where
// there is one: HarfBuzz's buffers for one piece stay small however long the
// paragraph.
constexpr std::size_t kShapePiece = 2048;

// Returns the end of the piece that starts at `from`, at least one byte further on, so the loop in
// layoutLines moves forward.
std::size_t pieceEnd(std::string_view text, std::size_t from) {
    if (text.size() - from <= kShapePiece) return text.size();
    const std::size_t limit = from + kShapePiece;
    const std::size_t blank = text.rfind(' ', limit - 1);
    // A blank counts only in the second half of the piece, which keeps pieces from getting tiny.
    // From 0, a last blank at 2000 cuts at 2001, while a last blank at 500 is ignored and the cut
    // falls at about 2048.
    if (blank != std::string_view::npos && blank >= from + kShapePiece / 2) return blank + 1;
    // Without a usable blank the cut steps back over UTF-8 continuation bytes, so that no
    // character is split between two pieces.
    std::size_t cut = limit;
    while (cut > from + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

// If the byte at the cut continues a character, the cut moves back to where that character starts:
// "aé" with maxBytes 2 gives "a". The result is a view into `text`, which must outlive it.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// With y up, a height of 100 and 40 of content, the block starts at 100 for Top, 70 for Middle and
// 40 for Bottom. Content taller than the rectangle sticks out equally at both ends for Middle.
float LineLayout::blockTop(float contentHeight, float height, VAlign v) {
    if (v == VAlign::Middle) return (height + contentHeight) / 2;
    if (v == VAlign::Bottom) return contentHeight;
    return height;
}

std::pair<std::size_t, std::size_t> LineLayout::linesWithin(float top, float yMin, float yMax) const {
    // Lines go down the block: their tops fall, so both ends are a binary search.
    auto begin = std::partition_point(lines.begin(), lines.end(),
                                      [&](const Line& l) { return top - l.top - lineHeight(l) > yMax; });
    auto end = std::partition_point(begin, lines.end(), [&](const Line& l) { return top - l.top >= yMin; });
    // One line more on each side for glyphs that reach out of their line box.
    std::size_t first = static_cast<std::size_t>(begin - lines.begin());
    std::size_t last = static_cast<std::size_t>(end - lines.begin());
    if (first > 0) --first;
    if (last < lines.size()) ++last;
    return {first, last};
}

// Counts capacity rather than size, since that is the memory really held.
std::size_t LineLayout::bytes() const {
    return glyphs.capacity() * sizeof(Glyph) + lines.capacity() * sizeof(Line) +
           faces.capacity() * sizeof(Face) + colors.capacity() * sizeof(Color);
}

// Shapes each run, adds its glyphs to the current line and closes lines at breaks or when the
// width is exceeded; tops are summed up at the end. Sizes are worked out in device pixels and
// divided by the scale to give layout units.
LineLayout FontLibrary::layoutLines(const std::vector<Run>& runs, const LayoutOptions& opt) {
    LineLayout out;
    out.width = opt.width;
    out.hAlign = opt.hAlign;
    out.lineSpacing = opt.lineSpacing;
    out.scale = opt.pixelScale > 0 ? opt.pixelScale : 1;
    if (!ready()) return out;
    const float scale = out.scale;
    // A width of zero or less means no limit, which measure relies on.
    const bool wrap = opt.wrap && opt.width > 0;
    // One glyph per character is the usual count: reserving it spares the
    // copies of a growing vector, which would double the peak for a long text.
    std::size_t chars = 0;
    for (const Run& run : runs)
        for (char ch : run.text) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    out.glyphs.reserve(chars);

    // Finds or adds the entry for a style and pixel size. Only a new entry sets the face size,
    // because its metrics are read from the face.
    auto faceIndex = [&](int style, int px) -> std::uint16_t {
        for (std::size_t i = 0; i < out.faces.size(); ++i)
            if (out.faces[i].style == style && out.faces[i].px == px) return static_cast<std::uint16_t>(i);
        impl_->setSize(style, px);
        FT_Face face = impl_->faces[style];
        LineLayout::Face f;
        f.style = style;
        f.px = px;
        // FreeType metrics are in 1/64 pixel: an ascender of 832 is 13 pixels, or 6.5 units at
        // scale 2. The descender is negative below the baseline, so its sign is turned.
        f.ascent = face->size->metrics.ascender / 64.0f / scale;
        f.descent = -face->size->metrics.descender / 64.0f / scale;
        out.faces.push_back(f);
        return static_cast<std::uint16_t>(out.faces.size() - 1);
    };
    // Compares with the last colour only, so alternating colours are stored repeatedly. Once the
    // table is full, further colours share its last entry, which keeps the index within 16 bits.
    auto colorIndex = [&](Color c) -> std::uint16_t {
        if (!out.colors.empty()) {
            const Color& b = out.colors.back();
            if (b.r == c.r && b.g == c.g && b.b == c.b && b.a == c.a)
                return static_cast<std::uint16_t>(out.colors.size() - 1);
        }
        if (out.colors.size() >= 0xFFFF) return static_cast<std::uint16_t>(out.colors.size() - 1);
        out.colors.push_back(c);
        return static_cast<std::uint16_t>(out.colors.size() - 1);
    };

    // Greedy line breaking at blanks while the glyphs arrive; a word longer than
    // the line breaks anywhere.
    LineLayout::Line line;
    std::size_t lastBreak = 0;  // glyph index just after the last blank of the line
    float pen = 0;
    // Ends the line before glyph `end` and starts the next one there. Trailing blanks stay in the
    // line's glyphs but not in its width, and the tallest face on the line sets its ascent and
    // descent.
    auto closeLine = [&](std::size_t end, bool wrapped) {
        line.count = static_cast<std::uint32_t>(end - line.first);
        line.wrapped = wrapped;
        std::size_t n = end;
        while (n > line.first && (out.glyphs[n - 1].face & LineLayout::kSpace)) --n;
        line.width = n > line.first ? out.glyphs[n - 1].x + out.glyphs[n - 1].advance : 0;
        for (std::size_t i = line.first; i < end; ++i) {
            const LineLayout::Face& f = out.faces[out.glyphs[i].face & ~LineLayout::kSpace];
            line.ascent = std::max(line.ascent, f.ascent);
            line.descent = std::max(line.descent, f.descent);
        }
        out.lines.push_back(line);
        line = {};
        line.first = static_cast<std::uint32_t>(end);
    };

    float fallbackAscent = 0, fallbackDescent = 0;
    hb_buffer_t* buf = hb_buffer_create();
    for (const Run& run : runs) {
        const int style = static_cast<int>(run.style);
        // The clamp keeps the pixel size usable for FreeType and within the 16 bits that the atlas
        // key gives it. Size 14 at scale 1.5 becomes 21.
        const int px = std::clamp(static_cast<int>(std::lround(run.size * scale)), 1, 1024);
        const std::uint16_t face = faceIndex(style, px);
        const std::uint16_t color = colorIndex(run.color);
        const LineLayout::Face metrics = out.faces[face];
        if (fallbackAscent == 0) {
            fallbackAscent = metrics.ascent;
            fallbackDescent = metrics.descent;
        }
        if (run.lineBreak) {
            // An empty line has no glyph to take its height from, so it gets that of the run that
            // breaks it.
            if (line.first == out.glyphs.size()) {
                line.ascent = std::max(line.ascent, metrics.ascent);
                line.descent = std::max(line.descent, metrics.descent);
            }
            closeLine(out.glyphs.size(), false);
            // Set after closeLine, which resets the line. The new line is thus at least as tall as
            // this run's face, even if the run has no text.
            line.ascent = metrics.ascent;
            line.descent = metrics.descent;
            pen = 0;
            lastBreak = 0;
        }
        // faceIndex leaves the size alone when the entry exists. With runs of 14, 28 and 14 pixels
        // in one style, the third would otherwise be shaped at 28.
        impl_->setSize(style, px);
        const std::string_view text = run.text;
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t to = pieceEnd(text, from);
            hb_buffer_reset(buf);
            hb_buffer_add_utf8(buf, text.data() + from, static_cast<int>(to - from), 0,
                               static_cast<int>(to - from));
            hb_buffer_guess_segment_properties(buf);
            hb_shape(impl_->hb[style], buf, nullptr, 0);
            unsigned n = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            for (unsigned g = 0; g < n; ++g) {
                // The cluster is the byte offset within this piece of the character the glyph came
                // from, hence the added `from`.
                const char ch = text[from + info[g].cluster];
                const bool space = ch == ' ' || ch == '\t';
                if (space && wrap && !out.lines.empty() && line.first == out.glyphs.size())
                    continue;  // no leading blank
                LineLayout::Glyph it;
                // After shaping, `codepoint` holds the glyph index in the font, no longer a
                // Unicode value.
                it.glyph = info[g].codepoint;
                it.x = pen;
                it.advance = pos[g].x_advance / 64.0f / scale;
                it.xOffset = pos[g].x_offset / 64.0f / scale;
                it.yOffset = pos[g].y_offset / 64.0f / scale;
                it.face = static_cast<std::uint16_t>(face | (space ? LineLayout::kSpace : 0));
                it.color = color;
                out.glyphs.push_back(it);
                pen += it.advance;
                if (space) lastBreak = out.glyphs.size();
                // Blanks may hang over the edge and never start a wrap. The small tolerance
                // absorbs rounding in the summed advances, and asking for more than one glyph
                // leaves at least one on the closed line, however narrow the width.
                if (wrap && !space && pen > opt.width + 0.01f && out.glyphs.size() - line.first > 1) {
                    // With advances of 10 and width 50, "aaa bbb" overflows at the second b. The
                    // cut is at glyph 4, just after the blank; the closed line is 30 wide, and the
                    // two b's move to x 0 and 10 with the pen at 20. Without a blank, only the
                    // overflowing glyph moves down.
                    const std::size_t cut = lastBreak > line.first ? lastBreak : out.glyphs.size() - 1;
                    if (lastBreak <= line.first) out.brokeWord = true;
                    closeLine(cut, true);
                    const float shift = out.glyphs[cut].x;
                    for (std::size_t i = cut; i < out.glyphs.size(); ++i) out.glyphs[i].x -= shift;
                    pen -= shift;
                    // The glyphs carried over lie behind the last blank, so the new line has no
                    // break point yet.
                    lastBreak = 0;
                }
            }
            from = to;
        }
    }
    hb_buffer_destroy(buf);
    // The last line has no break to close it. With no runs at all this still yields one line, of
    // zero height.
    closeLine(out.glyphs.size(), false);

    float total = 0;
    for (LineLayout::Line& l : out.lines) {
        // Such a line got neither glyphs nor a break's metrics, so it takes the height of the
        // first run.
        if (l.ascent == 0 && l.descent == 0) {
            l.ascent = fallbackAscent;
            l.descent = fallbackDescent;
        }
        l.top = total;
        total += out.lineHeight(l);
        out.contentWidth = std::max(out.contentWidth, l.width);
    }
    out.contentHeight = total;
    if (out.glyphs.capacity() > out.glyphs.size() + out.glyphs.size() / 4) out.glyphs.shrink_to_fit();
    return out;
}

// ---------------------------------------------------------------- [place]

void FontLibrary::placeLines(const LineLayout& lay, std::size_t first, std::size_t last, float top,
                             std::vector<PlacedGlyph>& out) {
    if (!ready()) return;
    last = std::min(last, lay.lines.size());
    const float scale = lay.scale;
    const float inv = 1.0f / atlas_.size();
    // Marks where this call's quads begin, so that the retry drops these and keeps what the caller
    // already had in `out`.
    const std::size_t start = out.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool atlasFull = false;
        for (std::size_t li = first; li < last && !atlasFull; ++li) {
            const LineLayout::Line& l = lay.lines[li];
            // Line spacing scales the ascent too, so extra room is split above and below the text
            // in proportion to ascent and descent.
            const float baseline = top - l.top - l.ascent * lay.lineSpacing;
            float x0 = 0;
            if (lay.hAlign == HAlign::Center)
                x0 = (lay.width - l.width) / 2;
            else if (lay.hAlign == HAlign::Right)
                x0 = lay.width - l.width;
            // Justified: the room left on a wrapped line goes, in equal
            // shares, to its blanks between the first and last word.
            const std::uint32_t end = l.first + l.count;
            float stretch = 0;
            // These starting values form an empty range, so a line that is not justified never
            // gets a shift.
            std::uint32_t wordsFrom = end, wordsTo = l.first;  // first and one past the last non-blank
            if (lay.hAlign == HAlign::Justified && l.wrapped && lay.width > l.width) {
                for (std::uint32_t gi = l.first; gi < end; ++gi)
                    if (!(lay.glyphs[gi].face & LineLayout::kSpace)) {
                        wordsFrom = std::min(wordsFrom, gi);
                        wordsTo = gi + 1;
                    }
                std::uint32_t blanks = 0;
                for (std::uint32_t gi = wordsFrom; gi < wordsTo; ++gi)
                    blanks += (lay.glyphs[gi].face & LineLayout::kSpace) ? 1 : 0;
                if (blanks > 0) stretch = (lay.width - l.width) / static_cast<float>(blanks);
            }
            float shift = 0;
            for (std::uint32_t gi = l.first; gi < end; ++gi) {
                const LineLayout::Glyph& it = lay.glyphs[gi];
                if (it.face & LineLayout::kSpace) {
                    if (gi > wordsFrom && gi < wordsTo) shift += stretch;
                    continue;
                }
                const LineLayout::Face& f = lay.faces[it.face];
                // The glyph index takes the low 32 bits, the pixel size the next 16 and the style
                // those above. The size is part of the key because each size has its own bitmap.
                const std::uint64_t key = static_cast<std::uint64_t>(it.glyph) |
                                          (static_cast<std::uint64_t>(f.px) << 32) |
                                          (static_cast<std::uint64_t>(f.style) << 48);
                const GlyphAtlas::Slot* slot = atlas_.find(key);
                if (!slot) {
                    // The face may still be at the size of another layout or line, so it is set
                    // before the glyph is loaded.
                    impl_->setSize(f.style, f.px);
                    FT_Face face = impl_->faces[f.style];
                    if (FT_Load_Glyph(face, it.glyph, FT_LOAD_RENDER) == 0) {
                        FT_Bitmap& bm = face->glyph->bitmap;
                        // The bitmap lives in the face's single glyph slot and is overwritten by
                        // the next load, so the atlas copies it now.
                        slot = atlas_.insert(key, static_cast<int>(bm.width), static_cast<int>(bm.rows),
                                             bm.pitch, bm.buffer, face->glyph->bitmap_left,
                                             face->glyph->bitmap_top);
                        if (!slot) {
                            atlasFull = true;
                            break;
                        }
                    }
                }
                // A glyph that failed to load or has an empty bitmap gets no quad; its advance is
                // already part of the later glyphs' x.
                if (slot && slot->w > 0 && slot->h > 0) {
                    PlacedGlyph g;
                    g.x = x0 + shift + it.x + it.xOffset + slot->bearingX / scale;
                    // The bearing leads from the baseline up to the top of the bitmap, so the
                    // quad's lower edge is this top minus its height.
                    const float gTop = baseline + it.yOffset + slot->bearingY / scale;
                    g.w = slot->w / scale;
                    g.h = slot->h / scale;
                    g.y = gTop - g.h;
                    g.u0 = slot->x * inv;
                    g.v0 = slot->y * inv;
                    g.u1 = (slot->x + slot->w) * inv;
                    g.v1 = (slot->y + slot->h) * inv;
                    g.color = lay.colors[it.color];
                    out.push_back(g);
                }
            }
        }
        if (!atlasFull) return;
        if (attempt == 0) {
            // Start a fresh atlas and place again once; glyphs of other labels
            // are rasterised again as they are drawn.
            atlas_.clear();
            out.resize(start);
        }
    }
    log::warning("render: glyph atlas too small for one label; some glyphs are missing");
}

// Places all the lines at once, using the height and vertical alignment that layoutLines ignores.
TextLayout FontLibrary::layout(const std::vector<Run>& runs, const LayoutOptions& opt) {
    TextLayout out;
    const LineLayout lines = layoutLines(runs, opt);
    out.contentWidth = lines.contentWidth;
    out.contentHeight = lines.contentHeight;
    out.lines = static_cast<int>(lines.lines.size());
    placeLines(lines, 0, lines.lines.size(),
               LineLayout::blockTop(lines.contentHeight, opt.height, opt.vAlign), out.glyphs);
    // Read after placeLines, which may have cleared the atlas and raised the generation.
    out.atlasGeneration = atlas_.generation();
    return out;
}

// Goes through the full layout, so measuring also rasterises glyphs and can clear the atlas. Quads
// kept from before need their generation checked afterwards.
Vec2 FontLibrary::measure(const std::vector<Run>& runs, float width, float pixelScale) {
    LayoutOptions o;
    o.width = width;
    o.wrap = width > 0;
    o.pixelScale = pixelScale;
    TextLayout l = layout(runs, o);
    return {l.contentWidth, l.contentHeight};
}

}  // namespace engine::text
