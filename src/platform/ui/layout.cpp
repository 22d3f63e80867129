/*
 * Sizes and places the rectangles of a UI subtree from the top down. A rebuild walks the tree: on
 * each active object the fitters set its own size, then its group positions the children, then the
 * walk enters those children, so a parent's size is settled before anything below reads it. The
 * sizes needed for this flow the other way, since a group asks its children, which may be groups
 * that ask theirs. A memo shared through a file-level pointer keeps those answers for the length
 * of one rebuild; outside a rebuild they are computed afresh.
 */
#include "platform/ui/layout.h"

#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

float axisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Without the allocation of getComponents: the layout pass visits every
// object of a canvas each frame.
template <class T>
T* enabledComponent(const SceneObject& o) {
    for (auto& c : o.components()) {
        // Destroyed components can still be in the list, so they are passed over here.
        if (c->destroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    }
    return nullptr;
}

// The children that take part in layout, in sibling order. LayoutGroup::sizes() and apply() both
// use this list, so the number of gaps counted matches the number placed. A disabled LayoutElement
// does not exclude its child, even with ignoreLayout set.
std::vector<RectTransform*> layoutChildren(const SceneObject& o) {
    std::vector<RectTransform*> out;
    for (auto& ch : o.children()) {
        if (!ch->activeInHierarchy()) continue;
        RectTransform* rt = ch->rectTransform();
        if (!rt) continue;
        if (auto* le = enabledComponent<LayoutElement>(*ch); le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Sets the child's position along one axis, measured from the parent's
// left (x) or top (y) edge, and its size; anchors move to that edge.
void setInsetAndSize(RectTransform& rt, int axis, float pos, float size) {
    // With both anchors on one edge, sizeDelta is the size, and the position is that of the pivot.
    // For pos 10, size 100 and pivot 0.5 the x position is 60, which puts the left edge at 10.
    if (axis == 0) {
        rt.anchorMin.x = rt.anchorMax.x = 0;
        rt.sizeDelta.x = size;
        rt.anchoredPosition.x = pos + size * rt.pivot.x;
    } else {
        rt.anchorMin.y = rt.anchorMax.y = 1;
        rt.sizeDelta.y = size;
        // Local y grows upwards while pos counts down from the top, hence the signs: pos 10, size
        // 40 and pivot 0.5 give -30, so the top edge is at -10.
        rt.anchoredPosition.y = -pos - size * (1 - rt.pivot.y);
    }
}

// Alignment along an axis: 0 at the start (left / top), 1 at the end.
float alignmentOn(ChildAlignment a, int axis) {
    // The nine alignments run row by row: column i % 3, row i / 3.
    const int i = static_cast<int>(a);
    // Depends on the declaration order of ChildAlignment: MiddleRight is 5, so column 2 gives 1.0
    // across and row 1 gives 0.5 down.
    const int step = axis == 0 ? i % 3 : i / 3;
    return static_cast<float>(step) * 0.5f;
}

void layoutTree(SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    // Fitters size the object itself before its group places the children.
    bool hasGroup = false;
    // Two passes over the components, because a fitter may be listed after the group on the same
    // object and the group must see the final size.
    for (auto& c : o.components()) {
        Component* raw = c.get();
        if (raw->destroyed()) continue;
        if (auto* f = dynamic_cast<ContentSizeFitter*>(raw); f && f->enabled()) f->apply();
        if (auto* f = dynamic_cast<AspectRatioFitter*>(raw); f && f->enabled()) f->apply();
        hasGroup = hasGroup || dynamic_cast<LayoutGroup*>(raw);
    }
    if (hasGroup)
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && !c->destroyed() && g->enabled())
                g->apply();
    // Every child is visited, also those a group skips through ignoreLayout, as their own subtrees
    // may hold layout components.
    for (auto& ch : o.children()) layoutTree(*ch);
}

}  // namespace

namespace {
// During one layout pass the sizes of an object are asked for several times
// (by its group for each axis, and again to place it); they do not change
// within the pass, so they are worked out once.
struct SizeMemo {
    // One map for each axis. The raw pointers are usable as keys because the memo lives no longer
    // than one pass.
    std::unordered_map<const SceneObject*, LayoutSizes> axes[2];
};
// Set only while the outermost rebuild runs and null otherwise. It is a plain global, so layout
// must stay on one thread.
SizeMemo* activeMemo = nullptr;

// The first enabled component of each kind counts. A group outranks an image with a sprite, which
// outranks a RichText; a LayoutElement then replaces single values whatever the source was.
LayoutSizes computeSizes(const SceneObject& o, int axis) {
    LayoutSizes s;
    LayoutGroup* group = nullptr;
    Image* image = nullptr;
    RichText* text = nullptr;
    LayoutElement* element = nullptr;
    for (auto& c : o.components()) {
        Component* raw = c.get();
        auto* b = dynamic_cast<Behaviour*>(raw);
        if (!b || raw->destroyed() || !b->enabled()) continue;
        if (!group) group = dynamic_cast<LayoutGroup*>(raw);
        if (!image) image = dynamic_cast<Image*>(raw);
        if (!text) text = dynamic_cast<RichText*>(raw);
        if (!element) element = dynamic_cast<LayoutElement*>(raw);
    }
    if (group) {
        s = group->sizes(axis);
    } else if (image && image->sprite) {
        // Only the preferred size is set. The minimum stays 0, so a group short of space may
        // shrink the picture unless a LayoutElement sets a minimum.
        s.preferred = axisOf(image->nativeSize(), axis);
    } else if (text) {
        s.preferred = axisOf(text->preferredSize, axis);
    }
    if (element) {
        const float mn = axis == 0 ? element->minWidth : element->minHeight;
        const float pr = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float fl = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // Any negative value means not set, while 0 is a real override: a preferredWidth of 0
        // replaces the sprite's width.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // A minimum of 50 with a preferred size of 20 gives 50 for both. LayoutGroup::apply()
    // interpolates from min to preferred and needs them in this order.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}
}  // namespace

LayoutSizes layoutSizesOf(const SceneObject& o, int axis) {
    if (!activeMemo) return computeSizes(o, axis);
    // computeSizes() can come back here for nested groups and add to the same map, so the result
    // is inserted after it returns and no iterator is held across the call.
    auto& memo = activeMemo->axes[axis == 0 ? 0 : 1];
    if (auto it = memo.find(&o); it != memo.end()) return it->second;
    const LayoutSizes s = computeSizes(o, axis);
    memo.emplace(&o, s);
    return s;
}

// Adds the children up along the direction the group runs in and takes the largest across it. A
// horizontal group with preferred widths 50 and 70, spacing 10 and padding 5 + 5 prefers 50 + 70 +
// 10 + 10 = 140.
LayoutSizes LayoutGroup::sizes(int axis) const {
    // True for y in a vertical group and for x in a horizontal one.
    const bool mainAxis = (axis == 1) == vertical();
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom;
    LayoutSizes total;
    auto children = layoutChildren(object());
    for (RectTransform* rt : children) {
        LayoutSizes c;
        if (control) {
            c = layoutSizesOf(rt->object(), axis);
        } else {
            // A child whose size is not controlled can neither shrink nor grow, so its current
            // size is both minimum and preferred.
            c.min = c.preferred = axisOf(rt->size(), axis);
        }
        // Gives a child without a flexible size one share of the surplus; a child that asks for 3
        // shares keeps 3.
        if (expand) c.flexible = std::max(c.flexible, 1.0f);
        if (mainAxis) {
            total.min += c.min;
            total.preferred += c.preferred;
            total.flexible += c.flexible;
        } else {
            total.min = std::max(total.min, c.min);
            total.preferred = std::max(total.preferred, c.preferred);
            total.flexible = std::max(total.flexible, c.flexible);
        }
    }
    // n children have n - 1 gaps. The test also keeps the unsigned subtraction from wrapping for
    // an empty group, which then needs just its padding.
    if (mainAxis && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += pad;
    total.preferred += pad;
    return total;
}

void LayoutGroup::apply() {
    RectTransform* self = object().rectTransform();
    if (!self) return;
    auto children = layoutChildren(object());
    // Only the order of placement changes; the totals from sizes() do not depend on order.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const Vec2 size = self->size();
    for (int axis = 0; axis < 2; ++axis) {
        const bool mainAxis = (axis == 1) == vertical();
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        const float padStart = axis == 0 ? paddingLeft : paddingTop;
        const float pad = axis == 0 ? paddingLeft + paddingRight : paddingTop + paddingBottom;
        const float full = axisOf(size, axis);
        const float inner = full - pad;
        const float align = alignmentOn(childAlignment, axis);

        // Must follow the same rules as the loop in sizes(), or the slots handed out below would
        // not add up to the total. The current size is read here, before setInsetAndSize() can
        // change it.
        auto childSizes = [&](RectTransform* rt, float& actual) {
            LayoutSizes c;
            actual = axisOf(rt->size(), axis);
            if (control)
                c = layoutSizesOf(rt->object(), axis);
            else
                c.min = c.preferred = actual;
            if (expand) c.flexible = std::max(c.flexible, 1.0f);
            return c;
        };

        if (!mainAxis) {
            for (RectTransform* rt : children) {
                float actual = 0;
                LayoutSizes c = childSizes(rt, actual);
                // Across the group each child is placed on its own. With a full size of 200,
                // padding 10 + 10 and a preferred size of 60, a child that is not flexible gets 60
                // and, centred, starts at 10 + (180 - 60) * 0.5 = 70. A flexible one fills the
                // inner 180.
                const float required =
                    std::clamp(inner, c.min, c.flexible > 0 ? full : std::max(c.min, c.preferred));
                const float start = padStart + (inner - required) * align;
                if (control)
                    setInsetAndSize(*rt, axis, start, required);
                else
                    setInsetAndSize(*rt, axis, start + (required - actual) * align, actual);
            }
            continue;
        }

        // This total already holds padding and gaps, so it is compared with the full size, not the
        // inner one.
        const LayoutSizes total = sizes(axis);
        float pos = padStart;
        float flexMult = 0, minMaxLerp = 0;
        const float surplus = full - total.preferred;
        // Spare room either shifts the whole row or is shared out. With 300 available and 200
        // preferred, flexible sizes 1 and 3 give 100 / 4 = 25 a share, so 25 and 75 extra; with no
        // flexible child, centring moves the start by 50.
        if (surplus > 0) {
            if (total.flexible == 0)
                pos = padStart + (inner - (total.preferred - pad)) * align;
            else
                flexMult = surplus / total.flexible;
        }
        // Between min and preferred when space is short; preferred otherwise.
        if (total.min != total.preferred)
            minMaxLerp = clamp01((full - total.min) / (total.preferred - total.min));
        for (RectTransform* rt : children) {
            float actual = 0;
            LayoutSizes c = childSizes(rt, actual);
            // With a total minimum of 100, a total preferred size of 200 and 150 available, the
            // factor is 0.5, so a child with 20 and 60 gets 40. Below the total minimum the factor
            // stays at 0 and the children run past the end.
            const float slot = lerp(c.min, c.preferred, minMaxLerp) + c.flexible * flexMult;
            if (control)
                setInsetAndSize(*rt, axis, pos, slot);
            else
                setInsetAndSize(*rt, axis, pos + (slot - actual) * align, actual);
            // Advances by the slot, not by the child's actual size, so an uncontrolled child keeps
            // its share of space and is aligned within it.
            pos += slot + spacing;
        }
    }
}

void ContentSizeFitter::apply() {
    RectTransform* rt = object().rectTransform();
    if (!rt) return;
    for (int axis = 0; axis < 2; ++axis) {
        const FitMode m = axis == 0 ? horizontalFit : verticalFit;
        if (m == FitMode::Unconstrained) continue;
        // Asks for the object's own sizes, normally those of the group beside it: three rows of 40
        // with spacing 5 and no padding make a height of 130.
        const LayoutSizes s = layoutSizesOf(object(), axis);
        rt->setSizeWithCurrentAnchors(axis == 0, m == FitMode::MinSize ? s.min : s.preferred);
    }
}

void AspectRatioFitter::apply() {
    RectTransform* rt = object().rectTransform();
    // A ratio of zero or less leaves the rectangle alone, and the divisions below rely on this.
    if (!rt || aspectRatio <= 0) return;
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            // The first argument picks the axis, true for the width and false for the height. A
            // width of 200 at ratio 2 sets a height of 100.
            rt->setSizeWithCurrentAnchors(false, rt->size().x / aspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            rt->setSizeWithCurrentAnchors(true, rt->size().y * aspectRatio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Vec2 parent{};
            // If the parent has no RectTransform its size counts as 0 by 0.
            if (auto* p = dynamic_cast<RectTransform*>(rt->parent())) parent = p->size();
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->anchoredPosition = {0, 0};
            // With stretched anchors the size is the parent's plus sizeDelta. Both parts are
            // cleared first because only one is set below, and the other axis must match the
            // parent exactly.
            rt->sizeDelta = {0, 0};
            const bool parentWider = parent.y * aspectRatio < parent.x;
            // For a parent of 200x100 and ratio 1, parentWider is true. Fitting then sets the x
            // delta to 100 - 200 = -100, giving 100x100; enveloping sets the y delta to 200 - 100
            // = 100, giving 200x200.
            if (parentWider != (aspectMode == AspectMode::FitInParent))
                rt->sizeDelta.y = parent.x / aspectRatio - parent.y;
            else
                rt->sizeDelta.x = parent.y * aspectRatio - parent.x;
            return;
        }
    }
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& rect) {
    forceRebuildLayoutImmediate(rect.object());
}

void LayoutRebuilder::forceRebuildLayoutImmediate(SceneObject& object) {
    if (activeMemo) {  // a fitter or group asked for a nested rebuild
        // A nested call shares the outer memo and leaves the pointer set, as the outer pass still
        // needs it.
        layoutTree(object);
        return;
    }
    SizeMemo memo;
    activeMemo = &memo;
    layoutTree(object);
    // The memo is a local variable, so the pointer must be cleared before returning, or a later
    // layoutSizesOf() would read a dead object.
    activeMemo = nullptr;
}

// ---------------------------------------------------------------- registry

namespace {
// The spelling here is what the registry accepts for childAlignment; each name is paired with its
// enumerator, not with a number.
const std::vector<std::pair<std::string, ChildAlignment>> kChildAlignments = {
    {"UpperLeft", ChildAlignment::UpperLeft},       {"UpperCenter", ChildAlignment::UpperCenter},
    {"UpperRight", ChildAlignment::UpperRight},     {"MiddleLeft", ChildAlignment::MiddleLeft},
    {"MiddleCenter", ChildAlignment::MiddleCenter}, {"MiddleRight", ChildAlignment::MiddleRight},
    {"LowerLeft", ChildAlignment::LowerLeft},       {"LowerCenter", ChildAlignment::LowerCenter},
    {"LowerRight", ChildAlignment::LowerRight},
};
}  // namespace

// The values are stored unchecked, so writing a negative size through the registry removes that
// override again.
void LayoutElement::bind() {
    Registry::add<LayoutElement>("LayoutElement", "Behaviour")
        .field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("minWidth", &LayoutElement::minWidth)
        .field("minHeight", &LayoutElement::minHeight)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("flexibleWidth", &LayoutElement::flexibleWidth)
        .field("flexibleHeight", &LayoutElement::flexibleHeight);
}

// The padding property sets all four sides at once, in the order left, right, top, bottom; the
// single fields change one side and leave the rest.
void LayoutGroup::bind() {
    // Abstract: the two concrete groups share its fields.
    Registry::add<LayoutGroup>("LayoutGroup", "Behaviour")
        .property("padding", &LayoutGroup::setPadding)
        .field("paddingLeft", &LayoutGroup::paddingLeft)
        .field("paddingRight", &LayoutGroup::paddingRight)
        .field("paddingTop", &LayoutGroup::paddingTop)
        .field("paddingBottom", &LayoutGroup::paddingBottom)
        .field("spacing", &LayoutGroup::spacing)
        .field("childAlignment", &LayoutGroup::childAlignment, kChildAlignments)
        .field("childControlWidth", &LayoutGroup::childControlWidth)
        .field("childControlHeight", &LayoutGroup::childControlHeight)
        .field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
        .field("reverseArrangement", &LayoutGroup::reverseArrangement)
        .op("apply", &LayoutGroup::apply);
}

// Adds no fields: it differs from the vertical group only in what vertical() returns.
void HorizontalLayoutGroup::bind() {
    Registry::add<HorizontalLayoutGroup>("HorizontalLayoutGroup", "LayoutGroup");
}

void VerticalLayoutGroup::bind() { Registry::add<VerticalLayoutGroup>("VerticalLayoutGroup", "LayoutGroup"); }

void ContentSizeFitter::bind() {
    // One name table serves both axes, so they accept the same words.
    const std::vector<std::pair<std::string, FitMode>> fitModes = {{"unconstrained", FitMode::Unconstrained},
                                                                   {"minSize", FitMode::MinSize},
                                                                   {"preferredSize", FitMode::PreferredSize}};
    Registry::add<ContentSizeFitter>("ContentSizeFitter", "Behaviour")
        .field("horizontalFit", &ContentSizeFitter::horizontalFit, fitModes)
        .field("verticalFit", &ContentSizeFitter::verticalFit, fitModes);
}

// Writing either field only stores it; the rectangle follows at the next apply(), which is also
// offered as an operation.
void AspectRatioFitter::bind() {
    Registry::add<AspectRatioFitter>("AspectRatioFitter", "Behaviour")
        .field("aspectMode", &AspectRatioFitter::aspectMode,
               {{"none", AspectMode::None},
                {"widthControlsHeight", AspectMode::WidthControlsHeight},
                {"heightControlsWidth", AspectMode::HeightControlsWidth},
                {"fitInParent", AspectMode::FitInParent},
                {"envelopeParent", AspectMode::EnvelopeParent}})
        .field("aspectRatio", &AspectRatioFitter::aspectRatio)
        .op("apply", &AspectRatioFitter::apply);
}

}  // namespace engine
