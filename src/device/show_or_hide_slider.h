#pragma once
// The sundial of POI 4 and its chant: the sundial shows while the period dial
// stays within 5° of its end (the POI's last period) and hides, pausing the
// chant, when the dial is turned further away. The chant starts again when the
// sundial comes back after a hide, or after the time-of-day slider loaded a
// new chant (ChangeLight sets the same shared flag); it does not start by
// itself the first time. In every other POI the component switches its own
// object off.
//
//   <object name="Sundial">
//     <ShowOrHideSlider cadranSolaire="#cadran" chantmoine="#chant/AudioSource"/>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

class ShowOrHideSlider : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    engine::Ref<engine::SceneObject> cadranSolaire;
    engine::Ref<engine::AudioSource> chantmoine;
    // Play the chant when the sundial next shows; shared with the
    // time-of-day slider.
    static bool& playOnCadranAppear;

    static constexpr int kPoi = 4;
    // Degrees past the dial's end at which the sundial hides.
    static constexpr float kHideAngle = 5;

    // Whether the sundial shows at this dial angle.
    static bool shownAt(float moletteAngle, float angleEnd) {
        return !(moletteAngle >= angleEnd + kHideAngle);
    }

    void onFirstFrame() override;
    void onFrame() override;
};
