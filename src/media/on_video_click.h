#pragma once
// A tap on a video's thumbnail opens the video panel through the scene's UI
// hub (ShowVideoPanel).
//
//   <object name="Thumbnail"><Image/><OnVideoClick/></object>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

class OnVideoClick : public engine::Behaviour, public engine::TapHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onTap(engine::PointerEvent& e) override;
};
