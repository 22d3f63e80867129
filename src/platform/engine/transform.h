#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the
// rectangle layout of UI objects. The parent/children hierarchy is owned by the
// SceneObjects; transforms read it through them.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <cstddef>

namespace engine {

class Transform : public Component {
public:
    // Its fields and operations in the registry (registerEngineTypes calls it).
    static void bind();
    ~Transform() override = default;

    Transform* parent() const;
    std::size_t childCount() const;
    Transform* child(std::size_t index) const;
    // Moves the object under `parent` (null: a root of its scene). With
    // keepWorld the world position, rotation and scale stay as they were.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform* ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Transform* root();
    Transform* find(std::string_view path) const;  // "A/B/C" below this one
    // This transform as a rectangle transform, or null; asked of every
    // transform up the chain each time a rectangle is laid out, so it costs
    // a flag rather than a cast.
    RectTransform* asRectTransform();
    const RectTransform* asRectTransform() const;

    virtual Vec3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().transformPoint(p); }

    void rotate(Vec3 eulerDegrees);  // in local space
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

protected:
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();

private:
    friend class RectTransform;
    bool isRect_ = false;
};

// A transform laid out in its parent's rectangle: anchors (fractions of the
// parent's rectangle), pivot (fraction of its own), anchored position (pivot
// offset from the anchor reference point) and size delta (size beyond the
// distance between anchors).
class RectTransform : public Transform {
public:
    // Its fields and operations in the registry (registerEngineTypes calls it).
    static void bind();
    RectTransform() { isRect_ = true; }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{};  // zero: exactly the area between the anchors

    // The rectangle in local coordinates (relative to the pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    void setSizeWithCurrentAnchors(bool horizontal, float size);

    // Roots of a UI tree (canvases) have their size set by the canvas rather than
    // computed from a parent.
    void setDrivenSize(Vec2 size);
    void clearDrivenSize() { driven_ = false; }
    bool isDriven() const { return driven_; }

    Vec3 localPosition() const override;
    void setLocalPosition(Vec3 p) override;

    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void worldCorners(Vec3 out[4]) const;

private:
    Rect parentRect() const;
    bool driven_ = false;
    Vec2 drivenSize_{};
};

inline RectTransform* Transform::asRectTransform() {
    return isRect_ ? static_cast<RectTransform*>(this) : nullptr;
}
inline const RectTransform* Transform::asRectTransform() const {
    return isRect_ ? static_cast<const RectTransform*>(this) : nullptr;
}

}  // namespace engine
