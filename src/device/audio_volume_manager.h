#pragma once
// The media volume slider of the settings panel, on the slider's object. The
// first slider shown in a run sets the volume to half the device's maximum;
// later ones show the volume chosen before. While the visitor drags it, the
// volume follows it step by step (engine::device's media volume: the system's
// on a tablet or a Linux machine with a mixer, else the guide's own output),
// and `Data360Manager.audioVolume` keeps it across scenes.
//
//   <object name="Volume">
//     <Slider minValue="0" wholeNumbers="true" fillRect="#fill" handleRect="#handle"/>
//     <AudioVolumeManager/>
//   </object>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>

namespace engine {
class Slider;
}

class AudioVolumeManager : public engine::Behaviour, public engine::DragHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    bool isDragging = false;
    std::int32_t maxVolume = 0;

    // The device's maximum media volume index, and the current one.
    std::int32_t GetAndroidMaxVolume();
    std::int32_t GetVolume();
    void SetAndroidVolume(std::int32_t volume);

    void onFirstFrame() override;
    void onFrame() override;
    void onDragBegin(engine::PointerEvent& e) override;
    void onDragEnd(engine::PointerEvent& e) override;
    // Also for scene bindings.
    void BeginDrag() { isDragging = true; }
    void EndDrag() { isDragging = false; }

private:
    engine::Slider* slider();
};
