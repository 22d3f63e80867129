#pragma once
// Automatic layout. Layout components are applied from the canvas down, once
// per frame and on demand (LayoutRebuilder): fitters size their own
// rectangle, layout groups place and size their children, then the children
// lay out theirs. Sizes a group needs from its children (min, preferred,
// flexible) come from LayoutElement overrides, nested groups, an image's
// sprite size, or the child's current size.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {

class RectTransform;
class SceneObject;

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Overrides of the sizes a layout group reads from a child; -1: not set.
class LayoutElement : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// The sizes of one child along one axis.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

class LayoutGroup : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // Set the children's width / height (from their min/preferred/flexible
    // sizes) instead of keeping the size they have.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Give the children any space left over (as if flexible).
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // "left right top bottom".
    void setPadding(Vec4 p) {
        paddingLeft = p.x;
        paddingRight = p.y;
        paddingTop = p.z;
        paddingBottom = p.w;
    }

    // Places the children now.
    void apply();
    // What the group needs along an axis (0: x, 1: y) for its children.
    LayoutSizes sizes(int axis) const;

protected:
    virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();

protected:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();

protected:
    bool vertical() const override { return true; }
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to what its content needs (a list under a scroll
// view grows with its items).
class ContentSizeFitter : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void apply();
};

enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

class AspectRatioFitter : public Behaviour {
public:
    // Its fields and operations in the registry (register_ui_types.cpp calls it).
    static void bind();
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height

    // Sizes the rectangle now. FitInParent and EnvelopeParent stretch the
    // anchors over the parent and put the pivot on the same point of the
    // parent (a centred pivot centres it): fit shows the rectangle whole
    // inside the parent, envelope covers the parent completely.
    void apply();
};

// The sizes a layout group reads from `object` along an axis (0: x, 1: y).
LayoutSizes layoutSizesOf(const SceneObject& object, int axis);

class LayoutRebuilder {
public:
    // Applies every layout component in the subtree of `rect` at once, so that
    // code reading sizes in the same frame sees the final layout.
    static void forceRebuildLayoutImmediate(RectTransform& rect);
    static void forceRebuildLayoutImmediate(SceneObject& object);
};

}  // namespace engine
