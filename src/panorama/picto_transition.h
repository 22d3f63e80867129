#pragma once
// A hotspot that steps the panorama to the next period with an animated
// blend: up from period 1 to the last, then back down, and so on (with three
// periods 1 → 2 → 3 → 2 → 1 → 2 …). It changes the tag "epoque" only; the
// pictos are not rebuilt by it.

#include "panorama/picto.h"
#include "platform/engine/sequence.h"

#include <cstdint>

namespace Kovra {

class PictoTransition : public Picto {
public:
    static constexpr float kSmoothTime = 1.2f;  // seconds of the blend's easing

    bool up = true;  // the direction of travel
    float r = 0;     // velocity of the blend's easing

    // Reads nothing from its description.
    void init() override {}
    void onTap(engine::PointerEvent& e) override;

    // Sets the tag "epoque" to the next period and returns it.
    std::int32_t nextEpoque();

    static void bind();

private:
    engine::Sequence updateBlend(std::int32_t epoque);
    engine::SequenceId blending_ = 0;
};

}  // namespace Kovra
