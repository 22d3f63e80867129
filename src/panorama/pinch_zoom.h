#pragma once
// Zooms the panorama camera with the pinch: each physics step the main
// camera's field of view narrows by the pinch step of Input_Manager (fingers
// spreading enlarge the panorama) and stays between 20° and 60°.

#include "platform/engine/component.h"

class PinchZoom : public engine::Behaviour {
public:
    static constexpr float kMinFieldOfView = 20;
    static constexpr float kMaxFieldOfView = 60;

    void onFixedStep() override;

    static void bind();
};
