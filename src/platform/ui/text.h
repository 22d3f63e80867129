#pragma once
// Text labels: the plain UI text and the rich-text label (markup such as
// <b>, <color=#...>, <size=...> is kept in `text` and interpreted by the
// renderer). Both take pointer hits over their rectangle like any graphic.
//
// Each label keeps where its text came from (origin.h): the scene reader
// records the file and line of a text a scene or template writes, and the
// app's content readers record the content element (and the conditions it was
// chosen by) of the texts they put in. A text that code wrote without an
// origin reads as set by code. Checks of the visit (every text in the
// visitor's language) read it through textOrigin().
//
// With auto sizing on, the font size is the largest from fontSizeMin to
// fontSizeMax (fontSize itself when that is smaller) at which the text fits
// the rectangle without breaking a word: long words in narrow buttons shrink
// instead of being cut in two.

#include "platform/engine/origin.h"
#include "platform/ui/graphic.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    // Flush with both sides: wrapped lines are stretched at their blanks to
    // the rectangle's width, the last line of each paragraph stays left
    // aligned. At the top, the middle or the bottom of the rectangle.
    Justified,
    MiddleJustified,
    BottomJustified,
};

class Text : public Graphic {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    std::string text;
    std::string font;  // font family name; empty: the default UI font
    float fontSize = 14;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wrap = true;  // wrap lines at the rectangle's width
    bool supportRichText = true;
    float lineSpacing = 1;
    // Best fit: the size shrinks down to resizeTextMinSize (see above).
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10;
    float resizeTextMaxSize = 0;  // 0: fontSize
    // Where `text` came from.
    KeptOrigin origin;

    // Sets the text together with where it came from.
    void setText(std::string value, Origin from) {
        text = std::move(value);
        origin.set(text, std::move(from));
    }
    // The origin of the text shown now; null when code wrote it.
    const Origin* textOrigin() const { return origin.of(text); }
};

class RichText : public Graphic {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    std::string text;
    std::string font;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool enableWordWrapping = true;
    bool richText = true;
    // Auto sizing (see above).
    bool enableAutoSizing = false;
    float fontSizeMin = 10;
    float fontSizeMax = 0;  // 0: fontSize
    // Materials that every label of the same font shares (outline, glow);
    // changing one changes them all, which is why they are shared references.
    AssetRef<Material> fontSharedMaterial;
    std::vector<AssetRef<Material>> fontSharedMaterials;
    // Set by the renderer once it has laid the text out (0 until then):
    // what layout code may read to size panels to their text.
    Vec2 preferredSize{};
    // Where `text` came from.
    KeptOrigin origin;

    // Sets the text together with where it came from.
    void setText(std::string value, Origin from) {
        text = std::move(value);
        origin.set(text, std::move(from));
    }
    // The origin of the text shown now; null when code wrote it.
    const Origin* textOrigin() const { return origin.of(text); }
};

}  // namespace engine
