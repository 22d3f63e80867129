#pragma once
// Billboards for pictos and labels. In the tablet build the object stays
// parallel to the screen every frame. In the headset build it faces away from
// the camera once, on its first frame, and a period-transition button (a
// legacy player of type EPOQUE_TRANSITION on the same object) spins about its
// own forward axis.

#include "platform/engine/component.h"

class LookAtCamera : public engine::Behaviour {
public:
    static constexpr float kSpinSpeed = -150;  // degrees per second, headset transition buttons

    void onFirstFrame() override;
    void onFrame() override;

    static void bind();
};
