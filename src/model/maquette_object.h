#pragma once
// A part of the scale model that belongs to some periods only: from `appear`
// to `disappaer` (the field keeps the name the model files use). Its mesh
// renderers are switched on or off at once, without fading.

#include "platform/engine/component.h"

class MaquetteObject : public engine::Behaviour {
public:
    float appear = 1;
    float disappaer = 3;

    // A fresh model shows period 1.
    void onFirstFrame() override { updateObjectLayer(1); }

    // Whether the part shows in this period. The rules, in order: hidden when
    // it has gone the period before; shown in the period it appears in; else
    // shown from `appear` to `disappaer`. The fields are compared as floats
    // with the period converted to float.
    bool visibleIn(int epoque) const;
    // Shows or hides every mesh renderer below the part.
    void updateObjectLayer(int epoque);

    static void bind();
};
