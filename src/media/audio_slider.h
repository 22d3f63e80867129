#pragma once
// The audio player's seek bar, on a UI slider whose value runs from 0 to 1:
// each frame it writes the clip's elapsed time and length ("2.05" for 125.9 s)
// and moves the slider with the main audio source's position; while the
// visitor drags it, it seeks the source to the slider's place instead. A drag
// pauses the current media (the main audio source for an audio media, the
// video player otherwise) and resumes it when it ends. A tap on the track
// puts the handle there and seeks the commentary to that place. A commentary
// that reaches its last 100 samples starts over from the beginning.
//
//   <object name="Seek">
//     <Slider fillRect="#fill" handleRect="#handle"/>
//     <AudioSlider currentMediaTime="#elapsed/Text" mediaLenght="#length/Text"/>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <string>

namespace engine {
class Slider;
}

// Whole seconds as minutes, "." and two-digit seconds: 0 → "0.00", 65 →
// "1.05", 3600 → "60.00"; `minutes` and `seconds` receive the parts. A
// negative time shows as 0.
std::string minuteSecondText(std::int32_t timeToConvert, std::int32_t& minutes, std::int32_t& seconds);

class AudioSlider : public engine::Behaviour, public engine::DragHandler, public engine::PressHandler {
public:
    static void bind();  // its scene fields and operations, in the registry

    // While the visitor drags the slider: the view does not turn under the drag.
    static bool isMediaSliderDragging;
    // Set when the slider is pressed, cleared each frame.
    bool isClicking = false;
    engine::Ref<engine::Text> currentMediaTime;
    engine::Ref<engine::Text> mediaLenght;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

    // Samples before the end at which the commentary goes back to its start.
    static constexpr std::int64_t kRestartBeforeEnd = 100;

    std::string convertSecondsToMinuteSecond(std::int32_t timeToConvert);

    void onEnable() override;
    void onFrame() override;
    void onDisable() override;
    void onDragBegin(engine::PointerEvent& e) override;
    void onDragEnd(engine::PointerEvent& e) override;
    void onPress(engine::PointerEvent& e) override;

    // The drag's pause and resume, also for scene bindings.
    void BeginDrag();
    void EndDrag();

private:
    engine::Slider* slider();
    // The visitor moved the slider (a tap on its track, or a drag).
    void moved(float value);
    void listen();
    bool dragStarted_ = false;  // this slider set isMediaSliderDragging
    engine::Connection moved_;
};
