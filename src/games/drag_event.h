#pragma once
// Lets drags on a child of the slideshow carousel turn its pages, as the
// carousel's own drag handling does: put it on a child that would otherwise
// take the drags for itself. It acts on the scene's carousel
// (SlideshowCarousel::instance); without one a drag does nothing.
//
// A drag shorter than the carousel's fast-swipe time whose distance lies
// strictly between its fast-swipe minimum and maximum turns one page (towards
// the drag); any other ends on the nearest page.

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

class DragEvent : public engine::Behaviour, public engine::DragHandler {
public:
    void onDragBegin(engine::PointerEvent& e) override;
    void onDragMove(engine::PointerEvent& e) override;
    void onDragEnd(engine::PointerEvent& e) override;

    static void bind();
};
