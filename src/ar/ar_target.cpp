/*
 * Keeps the list of live AR targets and turns sightings into visible, placed content. seen()
 * stores the corners, places the content and shows it; missed() counts results without the target
 * and calls lose() once there are enough, which hides the content again.
 */
#include "ar/ar_target.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cmath>

namespace Kovra {

namespace {
// A function-local static exists from its first use. It holds raw pointers, so onCreate() and
// onDestroy() must stay paired or the list would keep a dead target.
std::vector<ARTarget*>& targets() {
    static std::vector<ARTarget*> list;
    return list;
}

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

const std::vector<ARTarget*>& ARTarget::all() { return targets(); }

void ARTarget::onCreate() { targets().push_back(this); }

void ARTarget::onDestroy() { std::erase(targets(), this); }

void ARTarget::onFirstFrame() {
    // The content registered its tag-reactive parts while it was active; it
    // stays hidden until the target is seen.
    if (engine::Transform* t = content.get()) t->object().setActive(false);
}

void ARTarget::seen(const std::array<engine::Vec2, 4>& previewCorners) {
    corners = previewCorners;
    // Any sighting restarts the count, so only misses in a row lead to a loss.
    misses_ = 0;
    if (!found) engine::log::info("ar: target " + image + " recognised");
    found = true;
    // Placed before it is activated, so the content does not appear at its previous position.
    place();
    if (engine::Transform* t = content.get()) t->object().setActive(true);
}

void ARTarget::missed() {
    if (!found) return;
    // With framesToLose = 3, two misses keep the content and the third hides it; values below 1
    // act as 1. The count is of recognition results, not of drawn frames.
    if (++misses_ < std::max<std::int32_t>(framesToLose, 1)) return;
    lose();
}

// May be called on a target that is not found: it then logs nothing but still hides the content.
void ARTarget::lose() {
    if (found) engine::log::info("ar: target " + image + " lost");
    found = false;
    misses_ = 0;
    if (engine::Transform* t = content.get()) t->object().setActive(false);
}

// Centre, size and turn of the seen quadrilateral, in the preview's local
// coordinates, which are the content's parent's.
void ARTarget::place() {
    engine::Transform* t = content.get();
    engine::RectTransform* rt = t ? t->object().rectTransform() : nullptr;
    if (!rt) return;
    engine::Vec2 centre{};
    for (const engine::Vec2& c : corners) centre = centre + c * 0.25f;
    // Corners run top left, top right, bottom right, bottom left. Opposite sides are averaged to
    // even out perspective: a top of 18 and a bottom of 22 give a width of 20.
    const engine::Vec2 top = corners[1] - corners[0], bottom = corners[2] - corners[3];
    const engine::Vec2 left = corners[0] - corners[3], right = corners[1] - corners[2];
    const float width = (length(top) + length(bottom)) / 2, height = (length(left) + length(right)) / 2;
    // The sum of the top and bottom edges gives the direction: edges along (20, 0) give 0 degrees,
    // along (0, 20) give 90.
    const float angle = std::atan2(top.y + bottom.y, top.x + bottom.x) * 180.0f / 3.14159265f;
    engine::Vec2 pivot{0.5f, 0.5f};
    if (engine::SceneObject* parent = t->object().parent())
        if (engine::RectTransform* prt = parent->rectTransform()) pivot = prt->pivot;
    // Anchored at the parent's pivot, the anchored position is the local position.
    rt->anchorMin = rt->anchorMax = pivot;
    // A centred pivot makes the position the quadrilateral's centre and turns the content around
    // it.
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = centre;
    rt->sizeDelta = {width, height};
    rt->setLocalEulerAngles({0, 0, angle});
}

void ARTarget::bind() {
    engine::Registry::add<ARTarget>("ARTarget", "Behaviour")
        .field("image", &ARTarget::image)
        .field("content", &ARTarget::content)
        .field("framesToLose", &ARTarget::framesToLose)
        .op("lose", &ARTarget::lose);
}

}  // namespace Kovra
