#pragma once
// The spot-the-differences game: a full-screen picture whose direct children
// are the differences, each a hidden overlay picture of the picture's own texel
// size. A tap counts as a find on the first overlay whose texel under the
// finger is not fully transparent; the overlay then shows and its own text
// goes to the feedback panel. Every child examined before the hit shows the
// failure text, so after a find the difference's text is the one that stays.
// The last find adds "poi4unlocked" and, once the feedback panel has gone,
// fires "ShowSuccess" on the first animator from the parent down.
//
//   <object name="Mistakes">
//     <Image sprite="content:jeux/scene.png"/>
//     <MistakesGame image="#mistakes/Image" mistakeToFound="3" failedMessage="rate"
//                   consigne="#hint/Text"/>
//     <object name="Door" active="false"><Image sprite="…door.png"/><Mistake
//     onDiscoverText="porte"/></object>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <string>

class Mistake : public engine::Behaviour {
public:
    bool isDetected = false;
    // Name of the game document's text shown when this difference is found.
    std::string onDiscoverText;

    static void bind();
};

class MistakesGame : public engine::Behaviour, public engine::TapHandler {
public:
    engine::Ref<engine::Image> image;
    // Screen pixels per picture texel, computed on the first frame.
    float xScale = 1;
    float yScale = 1;
    std::int32_t mistakeToFound = 0;
    engine::Ref<engine::Text> consigne;
    // Name of the game document's text shown after a tap beside a difference.
    std::string failedMessage;

    void onFirstFrame() override;
    void onTap(engine::PointerEvent& e) override;

    // The hit test and its consequences for a tap at `screenPoint` (pixels,
    // origin bottom-left), once the tap has been accepted.
    void tapAt(engine::Vec2 screenPoint);
    engine::Sequence waitSuccessPanelOffAndShowSuccess();

    static void bind();

private:
    // Keeps the overlays' pixels readable and reports, once each, an overlay
    // whose texels cannot serve as a hit mask.
    void checkOverlays();
    bool checked_ = false;
};
