#pragma once
// Text for the UI: rich-text markup parsing, shaping (HarfBuzz), glyph
// rasterising (FreeType) into a coverage atlas, and line layout with wrapping
// and alignment. Nothing here calls OpenGL: the renderer uploads the atlas, and
// the UI layout may measure text without a window.
//
// Markup: <b> </b>, <i> </i>, <color=#RRGGBB> / <color=#RRGGBBAA> / <color=red>
// </color>, <size=N> / <size=N%> </size>, <br> and "\n" for a line break. A tag
// that is not one of these stays in the text as written.

#include "platform/engine/math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::text {

enum class Style { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// Labels longer than this are cut (at a character boundary) before layout, with
// one log line: a text of tens of megabytes is a content mistake, and drawing
// it would take the memory of the whole device.
inline constexpr std::size_t kMaxLabelBytes = std::size_t{1} << 20;
// The longest prefix of `text` of at most maxBytes that ends between two
// UTF-8 characters.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

struct Run {
    std::string text;  // UTF-8, no markup
    Style style = Style::Regular;
    Color color;
    float size = 14;
    bool lineBreak = false;  // a break before this run's text
};

// Splits markup into runs with their style. With richText false the whole
// string is one run of the base style (line breaks still apply).
std::vector<Run> parseRichText(std::string_view markup, Color baseColor, float baseSize,
                               Style baseStyle = Style::Regular, bool richText = true);
// The text without markup, for tests and accessibility.
std::string stripMarkup(std::string_view markup);

// Justified: lines that wrapped are stretched at their blanks to touch both
// sides of the rectangle; the last line of a paragraph (before a line break or
// at the end) and a line without blanks stay left aligned.
enum class HAlign { Left, Center, Right, Justified };
enum class VAlign { Top, Middle, Bottom };

struct LayoutOptions {
    float width = 0;  // rectangle size in layout units
    float height = 0;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;
    float lineSpacing = 1;  // factor on the natural line height
    float pixelScale = 1;   // device pixels per layout unit (glyphs rasterised at size × scale)
};

struct PlacedGlyph {
    // Quad in layout units relative to the rectangle's bottom-left corner.
    float x = 0, y = 0, w = 0, h = 0;
    // Atlas coordinates, v up (atlas rows bottom first).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Color color;
};

// A text laid out into lines, kept compact (about 24 bytes per character): one
// record per shaped glyph and one per line, no quads. Quads are made by
// FontLibrary::placeLines for the lines asked for, so a long text in a scroll
// view costs what is shown. Lines run from the top of the block down; the
// rectangle's height and vertical alignment only matter when placing.
struct LineLayout {
    struct Glyph {
        std::uint32_t glyph = 0;
        float x = 0;  // pen position from the line's start, layout units
        float advance = 0;
        float xOffset = 0, yOffset = 0;
        std::uint16_t face = 0;   // index into faces; kSpace set for blanks
        std::uint16_t color = 0;  // index into colors
    };
    static constexpr std::uint16_t kSpace = 0x8000;
    struct Line {
        std::uint32_t first = 0, count = 0;  // glyphs
        float top = 0;                       // distance from the block's top
        float ascent = 0, descent = 0;
        float width = 0;       // without trailing blanks
        bool wrapped = false;  // ended by wrapping (not by a break or the text's end)
    };
    struct Face {
        int style = 0;
        int px = 0;
        float ascent = 0, descent = 0;  // layout units
    };
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    std::vector<Face> faces;
    std::vector<Color> colors;
    float width = 0;  // the rectangle width it was laid out for
    HAlign hAlign = HAlign::Left;
    float lineSpacing = 1;
    float scale = 1;          // device pixels per layout unit
    float contentWidth = 0;   // widest line
    float contentHeight = 0;  // all lines
    // Some word was longer than the line and had to be cut between two of its
    // letters (what auto sizing avoids by taking a smaller size).
    bool brokeWord = false;

    // Height of a line's box.
    float lineHeight(const Line& l) const { return (l.ascent + l.descent) * lineSpacing; }
    // The top of the block in a rectangle of this height (rectangle bottom at 0).
    static float blockTop(float contentHeight, float height, VAlign v);
    // Lines [first, last) that reach into the band yMin..yMax of a rectangle
    // whose block starts at `top` (y up, as the placed glyphs).
    std::pair<std::size_t, std::size_t> linesWithin(float top, float yMin, float yMax) const;
    std::size_t bytes() const;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float contentWidth = 0;   // widest line
    float contentHeight = 0;  // all lines
    int lines = 0;
    std::uint64_t atlasGeneration = 0;  // glyph uvs are valid for this atlas generation
};

// One coverage atlas (8-bit, bottom row first) shared by all text. When it fills
// up it is cleared and its generation grows: layouts of an older generation must
// be laid out again.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);
    int size() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint64_t generation() const { return generation_; }
    // Grows with every change of the pixels; the renderer re-uploads on change.
    std::uint64_t revision() const { return revision_; }

    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;  // in atlas pixels
        int bearingX = 0, bearingY = 0;  // pixels, from the pen position to the bitmap's top-left
        bool valid = false;
    };
    const Slot* find(std::uint64_t key) const;
    // Stores a bitmap given top row first (FreeType's order). Null when it does
    // not fit even in an empty atlas.
    const Slot* insert(std::uint64_t key, int w, int h, int pitch, const std::uint8_t* rows, int bearingX,
                       int bearingY);
    void clear();

private:
    int size_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::pair<std::uint64_t, Slot>> slots_;  // sorted by key
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::uint64_t generation_ = 1;
    std::uint64_t revision_ = 1;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library; fonts are looked up once with fontconfig
    // ("DejaVu Sans" in its four styles, falling back to any sans face).
    static FontLibrary& shared();

    // False when no font could be found: text then draws nothing, and one error
    // line names the missing family.
    bool ready() const;
    // Font file used for a style, for diagnostics.
    std::string fontFile(Style style) const;

    // Everything laid out and placed (labels that are short).
    TextLayout layout(const std::vector<Run>& runs, const LayoutOptions& options);
    // Lines only (options.height and vAlign are not used).
    LineLayout layoutLines(const std::vector<Run>& runs, const LayoutOptions& options);
    // Appends the quads of lines [first, last) for a block whose top is at
    // `top` (see LineLayout::blockTop), rasterising glyphs the atlas lacks.
    // When the atlas had to be cleared to make room, `out` is emptied and the
    // lines placed again into the fresh atlas; quads of an older atlas
    // generation (atlas().generation()) must be placed again.
    void placeLines(const LineLayout& layout, std::size_t first, std::size_t last, float top,
                    std::vector<PlacedGlyph>& out);
    // Size of the laid-out text without a width limit (or with `width` when > 0).
    Vec2 measure(const std::vector<Run>& runs, float width = 0, float pixelScale = 1);

    GlyphAtlas& atlas() { return atlas_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlyphAtlas atlas_;
};

}  // namespace engine::text
