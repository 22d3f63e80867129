#pragma once
// Reads the touches once per frame for the whole app and publishes what they
// mean as shared values: the drag step of one finger, the pinch step of two
// and their centre, and short still taps (raised through Event_Manager). The
// camera control, the period dial, the site map and the 3D viewer read them.
//
// Readers call Input_Manager::updateForThisFrame() before reading, so the
// values are this frame's whatever order the components run in.

#include "panorama/touch_rules.h"
#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>

namespace engine {
class Canvas;
}

class Input_Manager : public engine::Behaviour, public touch_rules::TouchReader {
public:
    // --- shared: the values of the last frame in which an Input_Manager ran ---
    static engine::Ref<Input_Manager> instance;
    static engine::Vec2 DeltaMove_value;  // drag step of the single touch, canvas units
    static engine::Vec2 Direction_value;  // offset of the single touch from its start, pixels
    static float Zoom_value;              // pinch step; positive when the fingers spread
    static engine::Vec2 Zoom_Center;      // midpoint of the two touches when one began, pixels
    static engine::Vec2 pointer_Pos;      // the single touch, pixels
    static std::int32_t pointerID;        // finger id of touch 0

    // --- scene-set ---
    engine::Ref<engine::Canvas> canvasRef;  // its scale factor turns pixels into canvas units
    float ZoomSpeed = 0.1f;
    bool zoomInPano = true;

    // The state: TouchReader's.

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    void setZoom(bool value) { zoomInPano = value; }
    void TapCountDebug(std::int32_t tapCount);

    // Runs the serving manager's step for this frame unless it already ran.
    static void updateForThisFrame();

    static void bind();

private:
    void update();
    void moveStep(const Frame& touches);
    void pinchStep(const Frame& touches);
    std::uint64_t updatedFrame_ = ~std::uint64_t{0};
    engine::Connection tapListener_;  // the tap count goes to the log while enabled
};
