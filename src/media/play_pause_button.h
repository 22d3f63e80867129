#pragma once
// The audio bar's play/pause button: a tap pauses the main audio source while
// it plays and plays it otherwise, when the current media is a commentary.
//
//   <object name="PlayPause"><Image/><PlayPauseButton/></object>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

class PlayPauseButton : public engine::Behaviour, public engine::TapHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onTap(engine::PointerEvent& e) override;
    // The tap's toggle, also for scene bindings.
    void Toggle();
};
