#pragma once
// A tap on the slideshow panel's picture shows it full screen: the panel's
// full-screen image takes the slide now shown, in proportion, and the keyless
// tag "ImageFullScreen" is added, which the scene's full-screen view watches;
// a scene button that removes the tag closes it.
//
//   <object name="Picture"><Image/><ShowImageFullScreen/></object>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

class ShowImageFullScreen : public engine::Behaviour, public engine::TapHandler {
public:
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};
