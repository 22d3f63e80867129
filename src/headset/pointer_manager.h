#pragma once
// The gaze pointer of the headset build: the visitor has no touch screen, so a
// picto is activated by looking at it. A ring in the middle of the view is
// full when the gaze arrives on a picto and empties over 3 seconds of frame
// time; when it is empty the picto fires (the legacy player's Play(), the
// picto's tap handler) and the count starts again.
//
//   <object name="Ring" id="ring">
//     <RectTransform sizeDelta="90 90"/>
//     <Image type="Filled" fillMethod="Radial360" raycastTarget="false"/>
//   </object>
//   <object name="Gaze"><PointerManager loaderImage="#ring"/></object>
//
// Looking away from every picto resets the count; moving the gaze straight
// from one picto to another keeps it running, and the second one fires. The
// picto of the commentary that plays, and any picto while a media panel
// shows, are left alone: the ring keeps its state.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {
class Image;
class SceneObject;
class Transform;
}  // namespace engine

class PointerManager : public engine::Behaviour {
public:
    static constexpr float kDwell = 3;  // seconds of gaze that fire a picto

    // The dwell ring (a radially filled UI image).
    engine::Ref<engine::Transform> loaderImage;
    // Seconds of gaze still needed; shared by every gaze pointer of the run.
    static float time;

    void onFrame() override;

    // Where the gaze falls, in the pixels of one eye's picture: the centre of
    // the eye texture in the headset build, else the centre of the screen.
    static engine::Vec2 gazePoint();

    bool hittingPicto() const { return isHittingPicto; }
    engine::SceneObject* gazedPicto() const { return hittedPicto.get(); }

    static void bind();

private:
    void setFill(float amount);
    void reset();

    bool isHittingPicto = false;
    engine::Ref<engine::SceneObject> hittedPicto;
};
