#pragma once
// The first-use tutorial of the panorama: it watches the touches on its own,
// with the view control's rules, and marks each gesture the visitor completes,
// in order, with a keyless tag: "tuto360_step1" for spreading two fingers,
// "tuto360_step2" for a one-finger drag, "tuto360_step3" for a tap. The
// tutorial's screens are tag-reactive objects that follow these tags; a
// gesture made before its turn counts for nothing.

#include "panorama/touch_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <cstdint>

class Tutoriel : public engine::Behaviour, public touch_rules::TouchReader {
public:
    static constexpr const char* kStep1 = "tuto360_step1";
    static constexpr const char* kStep2 = "tuto360_step2";
    static constexpr const char* kStep3 = "tuto360_step3";
    // Pixels the two fingers must spread by within one frame for step 1.
    static constexpr float kSpread = 3;

    // The tutorial's own copies of the touch values.
    static engine::Vec2 DeltaMove_value;
    static engine::Vec2 Direction_value;
    static engine::Vec2 Zoom_Center;
    static engine::Vec2 pointer_Pos;
    static std::int32_t pointerID;

    void onFrame() override;

    static void bind();

private:
    void moveStep(const Frame& touches);
    void pinchStep(const Frame& touches);
};
