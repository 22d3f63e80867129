#pragma once
// Text labels: the plain UI text and the rich-text label (markup such as
// <b>, <color=#...>, <size=...> is kept in `text` and interpreted by the
// renderer). Both take pointer hits over their rectangle like any graphic.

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
    // Materials that every label of the same font shares (outline, glow);
    // changing one changes them all, which is why they are shared references.
    AssetRef<Material> fontSharedMaterial;
    std::vector<AssetRef<Material>> fontSharedMaterials;
    // Set by the renderer once it has laid the text out (0 until then):
    // what layout code may read to size panels to their text.
    Vec2 preferredSize{};
};

}  // namespace engine
