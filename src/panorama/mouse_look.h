#pragma once
// Turns the panorama camera: by one-finger drags (the panorama follows the
// finger) and by the head tracking of the device ("cardboard": the gyroscope,
// or the arrow keys on a desktop). A drag takes over from the device; a quick
// turn of the device (120°/s or more) hands control back and the camera swings
// to the tracked orientation at 150°/s, after which the device drives again.
//
// The calibration, 0.2 s after the first frame, lines the tracking up with the
// panorama: held as at calibration time, the camera looks toward the compass
// heading plus the panorama's angle to north (poiRotation).

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class MouseLook : public engine::Behaviour {
public:
    static constexpr float kSnapSpeed = 120;     // degrees per second of device turn
    static constexpr float kSwingSpeed = 150;    // degrees per second back to the device
    static constexpr float kSwingDoneAngle = 1;  // degrees
    static constexpr float kCalibrationDelay = 0.2f;

    // Angle to north of the current panorama (its description), in degrees;
    // 0 again whenever a MouseLook is created.
    static float poiRotation;

    float sensibility = 0.06f;  // degrees of turn per canvas unit of drag

    bool isGyroSupported = false;
    bool waitGyroSnap = false;         // a drag has taken control from the device
    bool goToGyroOrientation = false;  // swinging back to the device
    engine::Quat oldGyroValue{};
    float gyroInitialY = 0;
    float pictoRotationValueInCalibration = 0;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;

    // Whether the camera turned this frame without a touch (device tracking or
    // the swing back). A camera turned this frame, by the device or a drag,
    // asks the engine for another frame.
    bool turnedByDevice() const { return turnedByDevice_; }

    // Whether touch 0 is not a drag of the panorama: not beginning or moving,
    // over a UI element, or begun on one (a drag that starts on a button or a
    // panel never turns the camera).
    bool IsPointerOverUIObject();

    // The compass heading the calibration uses, in degrees (0 = north).
    static float northDir();

    static void bind();

private:
    engine::Sequence calibrate();
    void drag();
    bool turnedByDevice_ = false;
    bool touchBeganOverUi_ = false;
};
