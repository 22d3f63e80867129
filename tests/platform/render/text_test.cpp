// Rich-text markup, line breaking and alignment, without a GL context.
#include "platform/render/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::text {
namespace {

// Each case lists the runs expected in order. A tag that is understood cuts the text and vanishes
// from it, while one that isn't stays inside the surrounding run, so "a < b" is still a single
// run.
TEST(RichTextMarkup, TagsBecomeRunStyles) {
    struct Case {
        // texts and styles are read with the same index, so both lists of a case need the same
        // length.
        const char* markup;
        std::vector<std::string> texts;
        std::vector<Style> styles;
    };
    const Case cases[] = {
        {"plain", {"plain"}, {Style::Regular}},
        {"a <b>bold</b> word", {"a ", "bold", " word"}, {Style::Regular, Style::Bold, Style::Regular}},
        {"<b><i>both</i></b>", {"both"}, {Style::BoldItalic}},
        {"<i>it</i>", {"it"}, {Style::Italic}},
        // Unknown or malformed tags stay as written.
        {"<u>x</u>", {"<u>x</u>"}, {Style::Regular}},
        {"a < b", {"a < b"}, {Style::Regular}},
        {"<color=nope>x", {"<color=nope>x"}, {Style::Regular}},
        // A closing tag without an opening one changes nothing.
        {"</b>x", {"x"}, {Style::Regular}},
    };
    for (const Case& c : cases) {
        auto runs = parseRichText(c.markup, Color::white(), 20);
        // Fatal on a mismatch, because the loop below would index past the end of the expected
        // lists if there were more runs than texts.
        ASSERT_EQ(runs.size(), c.texts.size()) << c.markup;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.texts[i]) << c.markup;
            EXPECT_EQ(runs[i].style, c.styles[i]) << c.markup;
        }
    }
}

// The markup gives five runs: a, r, R, b, s. Both size and colour behave as stacks of their own:
// closing size returns from 40 to 20 while the red stays, and closing blue and then red returns to
// white.
TEST(RichTextMarkup, ColourAndSizeNestAndRestore) {
    auto runs = parseRichText("a<color=#ff000080>r<size=40>R</size><color=blue>b</color></color><size=50%>s",
                              Color::white(), 20);
    ASSERT_EQ(runs.size(), 5u);
    // The last two hex digits are the alpha: 80 is 128, hence 128 / 255.
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_FLOAT_EQ(runs[2].size, 40);
    EXPECT_EQ(runs[2].color, runs[1].color);
    EXPECT_EQ(runs[3].color, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(runs[3].size, 20);
    EXPECT_EQ(runs[4].color, Color::white());
    // A percentage scales a size instead of replacing it: 50% of 20 is 10. The tag is never closed
    // and still applies to the end of the text.
    EXPECT_FLOAT_EQ(runs[4].size, 10);
}

TEST(RichTextMarkup, LineBreaksFromBrAndNewline) {
    auto runs = parseRichText("one<br>two\nthree<br/>", Color::white(), 20);
    // lineBreak belongs to the run that follows the break, so the first run has none. The closing
    // break has no text after it and still yields a fourth run to carry the flag.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_FALSE(runs[0].lineBreak);
    EXPECT_TRUE(runs[1].lineBreak);
    EXPECT_TRUE(runs[2].lineBreak);
    EXPECT_TRUE(runs[3].lineBreak);
    EXPECT_EQ(stripMarkup("<b>one</b><br>two"), "one\ntwo");
    // Without rich text the tags are text, but a newline still breaks.
    auto plain = parseRichText("<b>x</b>\ny", Color::white(), 20, Style::Regular, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test lays out text
        // without a font.
        if (!fonts().ready()) GTEST_FAIL() << "no font: fonts-dejavu-core is required";
    }
    static FontLibrary& fonts() { return FontLibrary::shared(); }
    TextLayout lay(const std::string& markup, float w, float h, HAlign ha, VAlign va, bool wrap = true) {
        LayoutOptions o;
        o.width = w;
        o.height = h;
        o.hAlign = ha;
        o.vAlign = va;
        o.wrap = wrap;
        return fonts().layout(parseRichText(markup, Color::white(), 20), o);
    }
    // The box around the glyph rectangles, with y growing upwards: g.y is the bottom edge and g.y
    // + g.h the top. Without glyphs the box stays inverted (x0 = 1e9, x1 = -1e9) and would pass
    // plain limit checks, so callers need another sign that text was placed.
    static void bounds(const TextLayout& l, float& x0, float& y0, float& x1, float& y1) {
        x0 = y0 = 1e9f;
        x1 = y1 = -1e9f;
        for (const PlacedGlyph& g : l.glyphs) {
            x0 = std::min(x0, g.x);
            y0 = std::min(y0, g.y);
            x1 = std::max(x1, g.x + g.w);
            y1 = std::max(y1, g.y + g.h);
        }
    }
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    auto l = lay("the quick brown fox jumps over the lazy dog", 120, 400, HAlign::Left, VAlign::Top);
    EXPECT_GE(l.lines, 3);
    float x0, y0, x1, y1;
    bounds(l, x0, y0, x1, y1);
    // One unit of slack on both sides, since a glyph's picture may reach slightly past its advance
    // box.
    EXPECT_GE(x0, -1);
    EXPECT_LE(x1, 121);
    EXPECT_LE(y1, 400.5f);
    // The same text with wrapping off is the counter-check: one line wider than 120 shows that the
    // limit above was kept by breaking.
    auto unwrapped =
        lay("the quick brown fox jumps over the lazy dog", 120, 400, HAlign::Left, VAlign::Top, false);
    EXPECT_EQ(unwrapped.lines, 1);
    EXPECT_GT(unwrapped.contentWidth, 120);
}

// 25 letters at size 20 can't fit in 60 and there is no blank to break at, so the break has to
// fall between letters.
TEST_F(TextLayoutTest, AWordLongerThanTheLineBreaksInside) {
    auto l = lay("Anticonstitutionnellement", 60, 400, HAlign::Left, VAlign::Top);
    EXPECT_GE(l.lines, 3);
    EXPECT_LE(l.contentWidth, 60.5f);
    // The lines say so (what auto-sized labels avoid); wrapping at blanks does not.
    LayoutOptions o;
    o.width = 60;
    EXPECT_TRUE(
        fonts().layoutLines(parseRichText("Anticonstitutionnellement", Color::white(), 20), o).brokeWord);
    o.width = 120;
    EXPECT_FALSE(fonts()
                     .layoutLines(parseRichText("the quick brown fox jumps over", Color::white(), 20), o)
                     .brokeWord);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsRectangle) {
    struct Case {
        HAlign h;
        VAlign v;
        float cx, cy;
    };  // expected centre as fraction of 400x200
    // The centre may be off by 0.1 of the rectangle. For Left and Top that means x from 0 to 80 of
    // 400 and y from 170 upwards of 200, as y counts from the bottom.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0.1f, 0.95f},
        {HAlign::Center, VAlign::Middle, 0.5f, 0.5f},
        {HAlign::Right, VAlign::Bottom, 0.9f, 0.05f},
    };
    for (const Case& c : cases) {
        auto l = lay("Salle", 400, 200, c.h, c.v);
        float x0, y0, x1, y1;
        bounds(l, x0, y0, x1, y1);
        const float mx = (x0 + x1) / 2 / 400, my = (y0 + y1) / 2 / 200;
        EXPECT_NEAR(mx, c.cx, 0.1f) << static_cast<int>(c.h);
        EXPECT_NEAR(my, c.cy, 0.1f) << static_cast<int>(c.v);
    }
}

// Justified lines: each line that wrapped reaches from the left side to the
// right one (its words spread at the blanks), the last line of a paragraph
// (before a break and at the end) stays as wide as its words; rich text with
// other styles and sizes on the line justifies the same.
TEST_F(TextLayoutTest, JustifiedWrappedLinesTouchBothSidesAndParagraphEndsStayLeft) {
    struct LineInk {
        float left, right;
        bool wrapped;
    };
    // Lays the text out once, then places one line at a time (the range i to i + 1) so that the
    // extents of different lines don't mix. Lines without glyphs are left out, so an index into
    // the result counts inked lines only.
    auto inkPerLine = [&](const std::string& markup, float width, HAlign h) {
        LayoutOptions o;
        o.width = width;
        o.hAlign = h;
        const LineLayout lines = fonts().layoutLines(parseRichText(markup, Color::white(), 20), o);
        std::vector<LineInk> out;
        for (std::size_t i = 0; i < lines.lines.size(); ++i) {
            std::vector<PlacedGlyph> g;
            fonts().placeLines(lines, i, i + 1, 1000, g);
            if (g.empty()) continue;
            LineInk ink{1e9f, -1e9f, lines.lines[i].wrapped};
            for (const PlacedGlyph& p : g) {
                ink.left = std::min(ink.left, p.x);
                ink.right = std::max(ink.right, p.x + p.w);
            }
            out.push_back(ink);
        }
        return out;
    };
    const std::string paragraphs[] = {
        "Les remparts du château furent élevés au treizième siècle par les comtes de la vallée, "
        "puis renforcés pendant la guerre de Cent Ans.",
        "Une <b>tour maîtresse</b> domine la cour, et <size=28>trois</size> portes <i>fortifiées</i> "
        "gardent le passage.<br>Le chemin de ronde reste ouvert aux visiteurs en été.",
    };
    for (const std::string& text : paragraphs) {
        const float width = 260;
        const auto justified = inkPerLine(text, width, HAlign::Justified);
        // The left-aligned layout is the reference: it gives the natural width of each line and
        // shows where the breaks fall.
        const auto left = inkPerLine(text, width, HAlign::Left);
        ASSERT_GE(justified.size(), 4u) << text;
        ASSERT_EQ(justified.size(), left.size()) << "justifying never moves a line break: " << text;
        int ragged = 0;
        for (std::size_t i = 0; i < justified.size(); ++i) {
            const LineInk& j = justified[i];
            EXPECT_NEAR(j.left, left[i].left, 0.01f) << "line " << i << ": " << text;
            if (j.wrapped) {
                // Within a glyph's side bearing of both sides.
                EXPECT_NEAR(j.left, 0, 3) << "line " << i << ": " << text;
                EXPECT_NEAR(j.right, width, 3) << "line " << i << ": " << text;
                // Counts wrapped lines whose left-aligned ink ends before 254 (260 - 6). At least
                // one is needed, or the justified lines could reach the side without any
                // stretching.
                ragged += left[i].right < width - 6;
            } else {
                EXPECT_NEAR(j.right, left[i].right, 0.01f) << "paragraph end " << i << ": " << text;
                // Ending clearly short of the side matters here: a paragraph end that happened to
                // fill the width would look the same stretched or not.
                EXPECT_LT(j.right, width - 6) << "paragraph end " << i << ": " << text;
            }
        }
        EXPECT_GT(ragged, 0) << "left aligned, some wrapped lines end short of the side: " << text;
    }
    // A line that is one broken word has no blank to stretch: it stays as it is.
    const auto word = inkPerLine("Anticonstitutionnellement", 60, HAlign::Justified);
    const auto wordLeft = inkPerLine("Anticonstitutionnellement", 60, HAlign::Left);
    // Fatal, since the loop uses one index for both results.
    ASSERT_EQ(word.size(), wordLeft.size());
    for (std::size_t i = 0; i < word.size(); ++i) EXPECT_NEAR(word[i].right, wordLeft[i].right, 0.01f);
}

TEST_F(TextLayoutTest, BoldIsWiderAndLargerSizeTaller) {
    const Vec2 regular = fonts().measure(parseRichText("Château", Color::white(), 20));
    const Vec2 bold = fonts().measure(parseRichText("<b>Château</b>", Color::white(), 20));
    const Vec2 big = fonts().measure(parseRichText("<size=40>Château</size>", Color::white(), 20));
    EXPECT_GT(bold.x, regular.x);
    // Twice the size should give about twice the height. The tolerance is a fifth of the regular
    // height: for a height of 24, anything from 43.2 to 52.8 passes.
    EXPECT_NEAR(big.y, regular.y * 2, regular.y * 0.2f);
    EXPECT_NE(fonts().fontFile(Style::Bold), fonts().fontFile(Style::Regular));
}

TEST_F(TextLayoutTest, ColoursReachTheGlyphs) {
    auto l = lay("a<color=#00ff00>b</color>", 200, 50, HAlign::Left, VAlign::Top);
    // One glyph per letter, in text order, so index 1 is the coloured b.
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_EQ(l.glyphs[0].color, Color::white());
    EXPECT_EQ(l.glyphs[1].color, (Color{0, 1, 0, 1}));
}

// Two 30-wide pictures fit side by side in 64 (60) but not three (90), and the same holds for
// rows. Of the keys 1 to 9 the first four are therefore stored and the rest refused.
TEST(GlyphAtlas, FullAtlasStartsAFreshGeneration) {
    GlyphAtlas atlas(64);
    std::vector<std::uint8_t> bitmap(30 * 30, 255);
    int stored = 0;
    for (std::uint64_t k = 1; k < 10; ++k)
        if (atlas.insert(k, 30, 30, 30, bitmap.data(), 0, 0)) ++stored;
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(atlas.find(5), nullptr);
    // A refused insert evicts nothing: the first key is still there after five refusals.
    ASSERT_NE(atlas.find(1), nullptr);
    // Read before clear(), which must raise it; a changed generation is how a holder of earlier
    // entries can tell that they are gone.
    const auto generation = atlas.generation();
    atlas.clear();
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_EQ(atlas.find(1), nullptr);
    // The atlas is empty at this point, so the refusal comes from the width of 80 against 64 and
    // not from lack of room.
    EXPECT_EQ(atlas.insert(99, 80, 10, 80, bitmap.data(), 0, 0), nullptr) << "larger than the atlas";
}

}  // namespace
}  // namespace engine::text
