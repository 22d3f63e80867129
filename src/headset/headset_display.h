#pragma once
// Switches the head-mounted display on in the headset build: when created,
// it loads the head-tracking device "cardboard" and turns stereo rendering
// on, so that every camera draws one image per eye and follows the head. The
// headset's scenes carry it (the start scene, the menu, the headset
// panorama), so that the display is on again in each of them whatever scene
// came before (the tablet panorama's view control switches stereo off).
// Outside the headset build it does nothing.

#include "platform/engine/component.h"

class HeadsetDisplay : public engine::Behaviour {
public:
    void onCreate() override;

    static void bind();
};
