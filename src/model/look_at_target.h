#pragma once
// The orbit viewer on the main camera: while active it keeps the camera turned
// to its target, turns it round the target about the world's vertical with one
// finger and moves it nearer or farther with two, its distance kept between
// distMin and distMax. A touch that is over the UI, or a drag that began on
// it (a period button, the close button), leaves the model alone.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace engine {
class Transform;
}

class LookAtTarget : public engine::Behaviour {
public:
    // The first one created while none is registered.
    static engine::Ref<LookAtTarget> instance;

    engine::Ref<engine::Transform> target;  // the point orbited: the model's first child
    float rotateSensivity = 2;              // degrees of turn per pixel of finger movement
    float distMin = 2;
    float distMax = 10;
    float zoomSensivity = 0.01f;  // distance per pixel of pinch change
    bool isActive = false;

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

    // Bound in scenes; the model's period is the switcher's business.
    void ChangeModelepoque(float) {}

    static void bind();

private:
    // Whether touch 0 may turn or zoom the model: down or moving, not over the
    // UI, and not begun over it.
    bool touchIsFree();
    void orbit(float horizontalMove);
    void zoom();

    bool touchBeganOverUi_ = false;
};
