/*
 * Drives the alpha of an image, a text and a canvas group from the tag store. A refresh only picks
 * the goal, 0 or 1, and raises update; onFrame then moves the progress t towards it and writes the
 * alpha. Invert is applied at the last moment, so t and target always describe the tags, not what
 * is seen.
 */
#include "core/show_hide.h"

#include "core/tag_manager.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/wake.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void showHide::onFirstFrame() {
    for (auto& item : Kovra::splitTagList(tags)) m_tags.push_back(std::move(item));
    // The store copies the watch list when a component registers, so m_tags has to be filled
    // first.
    registerRefresh();
    text = object().getComponent<engine::Text>();
    rend = object().getComponent<engine::Image>();
    canvasGroup = object().getComponent<engine::CanvasGroup>();
    // The first state is applied at once, without a fade, because t equals target and update stays
    // false.
    const float a = present() ? 1.0f : 0.0f;
    // The progress starts where the element is shown, so the first fade out
    // of an element visible from the start runs its full time instead of
    // snapping to transparent.
    t = a;
    target = a;
    applyAlpha(invert ? 1 - a : a);
}

bool showHide::present() const {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    if (!store) return false;
    for (const auto& s : m_tags)
        if (store->ContainTag(s)) return true;
    return false;
}

// Elements without an image, text or group never start a fade, so they request no frames.
bool showHide::hasTargets() const { return rend || text || canvasGroup; }

void showHide::Refresh() {
    if (!hasTargets()) return;
    if (present())
        on();
    else
        off();
}

// Leaves t alone, so a fade reversed halfway goes on from the alpha it has reached.
void showHide::on() {
    target = 1;
    update = true;
}

void showHide::off() {
    target = 0;
    update = true;
}

void showHide::onFrame() {
    if (!update) return;
    engine::wake::requestFrame();  // the fade goes on next frame
    if (t == target) {
        update = false;
    } else if (duration <= 0) {
        // Also keeps a zero duration out of the division below.
        t = target;
    } else {
        // With a duration of 0.5 and frames of 0.125 s the step is 0.25, so t reaches 1 in four
        // frames and the fifth clears update. The clamp lands exactly on target, which the
        // equality test above needs in order to end the fade.
        const float step = engine::Time::deltaTime() / duration;
        if (t < target)
            t = std::min(target, t + step);
        else
            t = std::max(target, t - step);
    }
    applyAlpha(invert ? 1 - t : t);
}

void showHide::applyAlpha(float x) {
    // Here x is the final alpha, with invert already applied by the callers. The exact comparison
    // works because a finished fade ends on exactly 0 or 1.
    const bool opaque = x == 1.0f;
    if (engine::Image* img = rend.get()) {
        img->color.a = x;
        if (disableRaycast) img->raycastTarget = opaque;
    }
    if (engine::Text* label = text.get()) label->color.a = x;
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setAlpha(x);
        if (disableRaycast) group->blocksRaycasts = opaque;
    }
}

void showHide::bind() {
    engine::Registry::add<showHide>("showHide", "TAGObject")
        .field("tags", &showHide::tags)
        .field("duration", &showHide::duration)
        .field("disableRaycast", &showHide::disableRaycast)
        .field("invert", &showHide::invert)
        .op("on", &showHide::on)
        .op("off", &showHide::off);
}
