#pragma once
// The screen brightness slider of the settings panel (0 to 1), on the slider's
// object. The first slider shown in a run sets the brightness to 0.8; later
// ones show the brightness chosen before. While the visitor drags it, the
// brightness follows it: the guide's own window and, where the system lets us,
// the system setting (in its 0..255 steps), through engine::device;
// `Data360Manager.contraste` keeps it across scenes.
//
//   <object name="Brightness">
//     <Slider fillRect="#fill" handleRect="#handle"/>
//     <ContrastManager/>
//   </object>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Slider;
}

class ContrastManager : public engine::Behaviour, public engine::DragHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    bool isDragging = false;

    // The start brightness of a run.
    static constexpr float kStartBrightness = 0.8f;

    // The window's brightness `brightness` (0..1), then the system's, in
    // manual mode, at brightness × 255 rounded. A system that refuses leaves
    // the window's alone.
    void SetAndroidBrightness(float brightness);

    void onFirstFrame() override;
    void onFrame() override;
    void onDragBegin(engine::PointerEvent& e) override;
    void onDragEnd(engine::PointerEvent& e) override;
    void BeginDrag() { isDragging = true; }
    void EndDrag() { isDragging = false; }

private:
    engine::Slider* slider();
};
