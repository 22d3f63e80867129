/*
 * Computes world position, rotation and scale by walking up the parent chain on each call, with no
 * cached matrices, so a change to an ancestor shows at once. Setters for world values convert into
 * the parent's space and store local ones. Rectangle transforms override only the local position,
 * deriving it from anchors, pivot and the parent's rectangle, and the shared world code picks that
 * up through the virtual call. Changes to the hierarchy go through the engine and the scene
 * objects, which own the children.
 */
#include "platform/engine/transform.h"

#include "platform/engine/engine.h"
#include "platform/engine/limits.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = object().parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::childCount() const { return object().children().size(); }

Transform* Transform::child(std::size_t index) const {
    auto& ch = object().children();
    return index < ch.size() ? &ch[index]->transform() : nullptr;
}

// The walk starts at this transform itself, so a transform counts as its own child; setParent
// relies on that to refuse parenting an object to itself.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    if (newParent && newParent->isChildOf(this)) {
        log::error("engine: Cannot parent '" + object().name + "' under its own descendant");
        return;
    }
    // The whole subtree moves along, so its height counts on top of the new parent's depth.
    if (newParent && newParent->object().depth() + object().height() > kMaxNestingDepth) {
        log::error("engine: cannot parent '" + object().name + "' under '" + newParent->object().path() +
                   "': objects nest at most " + std::to_string(kMaxNestingDepth) + " levels deep");
        return;
    }
    // World values are read before the release, while the old parent chain still defines them.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    Engine& e = Engine::current();
    SceneObject& obj = object();
    // Ownership passes through this local: release hands the object over and adopt gives it to the
    // new parent, or makes it a root when p is null. If nothing is released, the hierarchy is left
    // alone.
    auto owned = e.release(&obj);
    if (!owned) return;
    SceneObject* p = newParent ? &newParent->object() : nullptr;
    e.adopt(std::move(owned), p);
    e.lists_.reordered();
    if (keepWorld) {
        // Runs after the adoption, because these setters convert through the new parent.
        setPosition(wp);
        setRotation(wr);
        const Vec3 ps = p ? p->transform().lossyScale() : Vec3::one();
        // Dividing by the parent's scale undoes it: world scale 6 under a parent of scale 2 needs
        // a local 3. On an axis where the parent's scale is 0 no division is possible, so the
        // world value is stored as it is.
        setLocalScale(
            {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    // The new parent may be active or inactive where the old one wasn't, so the object's own state
    // is worked out again; a root counts as having an active parent.
    if (obj.live_) obj.refreshActive(p ? p->activeInHierarchy() : true);
}

int Transform::siblingIndex() const {
    SceneObject* p = object().parent();
    if (!p) {
        auto roots = Engine::current().roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == &object()) return static_cast<int>(i);
        return 0;
    }
    auto& ch = p->children();
    for (std::size_t i = 0; i < ch.size(); ++i)
        if (ch[i].get() == &object()) return static_cast<int>(i);
    return 0;
}

void Transform::setSiblingIndex(int index) {
    SceneObject* p = object().parent();
    if (!p) return;  // roots keep their order
    auto& ch = p->children_;
    int cur = siblingIndex();
    // Out-of-range indexes are clamped to the first or last place.
    if (index < 0) index = 0;
    if (index >= static_cast<int>(ch.size())) index = static_cast<int>(ch.size()) - 1;
    if (cur == index) return;
    auto item = std::move(ch[cur]);
    ch.erase(ch.begin() + cur);
    // The index is the final place, counted after the removal: in A, B, C, D, moving A to 2 leaves
    // B, C, D and then gives B, C, A, D.
    ch.insert(ch.begin() + index, std::move(item));
    Engine::current().lists_.reordered();
}

void Transform::setAsLastSibling() {
    SceneObject* p = object().parent();
    if (p) setSiblingIndex(static_cast<int>(p->children().size()) - 1);
}

Transform* Transform::root() { return &object().root()->transform(); }

Transform* Transform::find(std::string_view path) const {
    SceneObject* o = object().find(path);
    return o ? &o->transform() : nullptr;
}

// Calls localPosition() rather than reading the field, so a rectangle's anchored layout enters the
// matrix.
Mat4 Transform::localMatrix() const { return Mat4::trs(localPosition(), localRotation_, localScale_); }

Mat4 Transform::localToWorldMatrix() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix().transformPoint(localPosition()) : localPosition();
}

void Transform::setPosition(Vec3 pos) {
    const Transform* p = parent();
    setLocalPosition(p ? p->worldToLocalMatrix().transformPoint(pos) : pos);
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat q) {
    const Transform* p = parent();
    localRotation_ = (p ? p->rotation().inverse() * q : q).normalized();
}

// Multiplies the scales up the chain and ignores rotations, so with a rotated child under an
// unevenly scaled parent it only approximates the real stretch.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

// Multiplying on the right turns about the object's own axes; normalizing stops rounding errors
// from building up.
void Transform::rotate(Vec3 e) { localRotation_ = (localRotation_ * Quat::euler(e)).normalized(); }

// Swings the position around the point and turns the object by the same rotation, so it keeps the
// same side towards the point.
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) { setRotation(Quat::lookRotation(target - position(), up)); }

// ---------------------------------------------------------------- RectTransform

Rect RectTransform::parentRect() const {
    const Transform* p = parent();
    if (const RectTransform* pr = p ? p->asRectTransform() : nullptr) return pr->rect();
    return {};
}

Rect RectTransform::rect() const {
    Vec2 size;
    if (driven_) {
        size = drivenSize_;
    } else {
        const Rect pr = parentRect();
        size =
            Vec2{pr.width * (anchorMax.x - anchorMin.x), pr.height * (anchorMax.y - anchorMin.y)} + sizeDelta;
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::setDrivenSize(Vec2 size) {
    driven_ = true;
    drivenSize_ = size;
}

Vec3 RectTransform::localPosition() const {
    if (driven_) return localPosition_;
    const Rect pr = parentRect();
    // The pivot also picks the reference point between the anchors: anchors 0 and 1 with pivot 0.5
    // give the parent's middle. The anchored position is added to that point.
    const Vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    const Vec2 ref{pr.x + pr.width * a.x, pr.y + pr.height * a.y};
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, localPosition_.z};
}

void RectTransform::setLocalPosition(Vec3 p) {
    if (driven_) {
        localPosition_ = p;
        return;
    }
    // Only the difference is added, since the local position moves one for one with
    // anchoredPosition; z has no anchor and is stored directly.
    const Vec3 cur = localPosition();
    anchoredPosition += Vec2{p.x - cur.x, p.y - cur.y};
    localPosition_.z = p.z;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, raising the
// offset by 10 shrinks the size by 10 and shifts the anchored position by 5.
void RectTransform::setOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += d * (Vec2{1, 1} - pivot);
}

// The mirror case: the size grows by the difference, and the pivot's share of it moves the
// anchored position so that offsetMin stays put.
void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
}

// Solves rect() for sizeDelta: a width of 150 between anchors spanning a parent of 200 stores -50.
// A driven rectangle keeps its driven size regardless.
void RectTransform::setSizeWithCurrentAnchors(bool horizontal, float size) {
    const Rect pr = parentRect();
    if (horizontal)
        sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::worldCorners(Vec3 out[4]) const {
    const Rect r = rect();
    const Mat4 m = localToWorldMatrix();
    out[0] = m.transformPoint({r.x, r.y, 0});
    out[1] = m.transformPoint({r.x, r.y + r.height, 0});
    out[2] = m.transformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = m.transformPoint({r.x + r.width, r.y, 0});
}

// ---------------------------------------------------------------- registry

void Transform::bind() {
    // The setter is virtual, so setting localPosition on a rectangle transform adjusts its
    // anchored position.
    Registry::add<Transform>("Transform")
        .property("localPosition", &Transform::setLocalPosition)
        .property("localEulerAngles", &Transform::setLocalEulerAngles)
        .property("localScale", &Transform::setLocalScale);
}

// The offsets aren't stored: their setters rewrite sizeDelta and anchoredPosition using the pivot
// of that moment, so a pivot, sizeDelta or anchoredPosition set afterwards changes the offsets
// again.
void RectTransform::bind() {
    Registry::add<RectTransform>("RectTransform", "Transform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .property("offsetMin", &RectTransform::setOffsetMin)
        .property("offsetMax", &RectTransform::setOffsetMax);
}

}  // namespace engine
