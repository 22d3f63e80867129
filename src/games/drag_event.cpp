/*
 * Turns drags on a child of the carousel into page changes by working directly on the carousel's
 * own drag state. The begin resets that state, the first move records the time and the content's
 * position, and the end compares both with the present ones to choose between a swipe and a return
 * to the nearest page.
 */
#include "games/drag_event.h"

#include "media/slideshow_carousel.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/scroll_rect.h"

#include <cmath>

namespace {

// Gives null as soon as one link is missing (panel, scroll rect or content); the move and end
// handlers then do nothing.
engine::RectTransform* containerOf(const SlideshowCarousel& carousel) {
    const engine::Transform* panel = carousel.carouselPanel.get();
    const engine::ScrollRect* scroll = panel ? panel->object().getComponent<engine::ScrollRect>() : nullptr;
    return scroll ? scroll->content.get() : nullptr;
}

}  // namespace

void DragEvent::onDragBegin(engine::PointerEvent&) {
    SlideshowCarousel* carousel = SlideshowCarousel::instance.get();
    if (!carousel) return;
    carousel->moving = false;
    carousel->dragging = false;
}

void DragEvent::onDragMove(engine::PointerEvent&) {
    SlideshowCarousel* carousel = SlideshowCarousel::instance.get();
    const engine::RectTransform* content = carousel ? containerOf(*carousel) : nullptr;
    if (!content) return;
    // The start is taken at the first move, not at the begin, so the flag must be false when a
    // drag starts.
    if (!carousel->dragging) {
        carousel->dragging = true;
        carousel->dragTimeStamp = engine::Time::unscaledTime();
        carousel->dragStartPosition = content->anchoredPosition;
    } else if (carousel->showPageSelection) {
        carousel->SetPageSelection(carousel->GetNearestPage());
    }
}

void DragEvent::onDragEnd(engine::PointerEvent&) {
    SlideshowCarousel* carousel = SlideshowCarousel::instance.get();
    const engine::RectTransform* content = carousel ? containerOf(*carousel) : nullptr;
    if (!content) return;
    const engine::Vec2 now = content->anchoredPosition;
    // Signed so that a positive value means the next page in both directions: content going from x
    // 0 to -120 gives 120, and from y 0 to 90 gives 90.
    const float d =
        carousel->horizontal ? carousel->dragStartPosition.x - now.x : now.y - carousel->dragStartPosition.y;
    const float lasted = engine::Time::unscaledTime() - carousel->dragTimeStamp;
    const float distance = std::fabs(d);
    // The dragging test comes first because, without a move, the recorded time and position belong
    // to an earlier drag.
    if (carousel->dragging && lasted < carousel->fastSwipeTime &&
        distance > static_cast<float>(carousel->fastSwipeDistance) &&
        distance < static_cast<float>(carousel->fastSwipeMaximum)) {
        if (d > 0)
            carousel->next();
        else
            carousel->previous();
    } else {
        carousel->LerpToPage(carousel->GetNearestPage());
    }
    carousel->dragging = false;
}

void DragEvent::bind() { engine::Registry::add<DragEvent>("DragEvent", "Behaviour"); }
