/*
 * Turns the current touches into one Frame per call: a single finger gives steps and taps, two
 * fingers give pinch data. Gesture state stays in members between calls, and each single-finger
 * call adds `seconds` to the touch time.
 */
#include "panorama/touch_rules.h"

namespace touch_rules {

TouchReader::Frame TouchReader::readTouches(float seconds, bool pinch) {
    using engine::Input;
    using engine::TouchPhase;
    Frame f;
    NB_Touch = Input::touchCount();
    if (NB_Touch != 1) {
        // After a second finger, the remaining one reaches isTap with beginTouch false unless a
        // new Began arrives.
        beginTouch = false;
        hasMoved = false;
    } else {
        const engine::Touch& t = *Input::touch(0);
        f.fingerId = t.fingerId;
        f.phase = t.phase;
        Pointer_pos = t.position;
        touchDeltaTime += seconds;
        switch (t.phase) {
            case TouchPhase::Began:
                beginTouch = true;
                touchDeltaTime = 0;
                StartPos = t.position;
                break;
            case TouchPhase::Moved:
                // Measured from the start, so many small steps add up; hasMoved then stays set
                // even if the finger returns.
                Direction = t.position - StartPos;
                f.step = t.deltaPosition;
                if (movedFar(Direction)) hasMoved = true;
                break;
            case TouchPhase::Ended:
                // isTap must read both flags before they are cleared below.
                f.tap = isTap(beginTouch, hasMoved, t.pressure, touchDeltaTime);
                f.tapCount = t.tapCount;
                hasMoved = false;
                beginTouch = false;
                break;
            case TouchPhase::Stationary:
            case TouchPhase::Canceled:
                break;
        }
    }
    if (NB_Touch == 2 && pinch) {
        const engine::Touch& a = *Input::touch(0);
        const engine::Touch& b = *Input::touch(1);
        f.fingerId = a.fingerId;
        f.pinchBegan = a.phase == TouchPhase::Began || b.phase == TouchPhase::Began;
        f.pinchCentre = (a.position + b.position) * 0.5f;
        const PinchDistances d = pinchDistances(a, b);
        prevPinchDistance = d.previous;
        currentPinchDistance = d.current;
    }
    return f;
}

}  // namespace touch_rules
